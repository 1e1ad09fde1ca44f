# Stand-in of yum's Python library, as far as the yum_install program uses it. What it answers
# comes from the JSON file named by YUM_STANDIN_SCENARIO:
#   enabled: repository ids enabled in the system; available: names that can be installed;
#   installed: installed names; conflicts: [a, b] pairs, a problem while a is being installed and
#   b is installed and not erased; mark_failures: how many times marking fails with a yum error
#   first (error_text: the error's text); download_failures: how many times downloading reports
#   problems first; transaction_rc: the transaction's return code; killed_after: the transaction is
#   killed (SIGKILL) once that many of its members are done, leaving its record behind.
# As yum does, a transaction keeps its record in YUM_STANDIN_LIBDIR (/var/lib/yum) while it runs:
# transaction-all.<stamp> lists its members, transaction-done.<stamp> those done; both go at its end.
import json
import os
import signal
import time

from yum import Errors

_scenario = json.load(open(os.environ["YUM_STANDIN_SCENARIO"]))
_counters = {"mark": _scenario.get("mark_failures", 0), "download": _scenario.get("download_failures", 0)}


class _Package(object):
    def __init__(self, name, arch=None):
        self.name = name
        self.arch = arch
        self.pkgtup = (name, arch or "noarch", "0", "1", "1")

    def __str__(self):
        return self.name


class _Member(object):
    def __init__(self, po, state):
        self.po = po
        self.name = po.name
        self.pkgtup = po.pkgtup
        self.ts_state = state


class _TsInfo(object):
    def __init__(self):
        self.members = []

    def getMembers(self):
        return list(self.members)

    def remove(self, pkgtup):
        self.members = [m for m in self.members if m.pkgtup != pkgtup]


class _Repos(object):
    def __init__(self):
        self.enabled = list(_scenario.get("enabled", []))

    def listEnabled(self):
        return list(self.enabled)

    def enableRepo(self, repo):
        self.enabled.append(repo)

    def setProgressBar(self, meter):
        pass


class _Conf(object):
    assumeyes = 0


class YumBase(object):
    def __init__(self):
        self.repos = _Repos()
        self.conf = _Conf()
        self.tsInfo = _TsInfo()

    def doConfigSetup(self):
        pass

    def _fail_marking(self):
        if _counters["mark"] > 0:
            _counters["mark"] -= 1
            raise Errors.YumBaseError(_scenario.get("error_text", "cannot retrieve repository metadata"))

    def install(self, name, arch=None):
        self._fail_marking()
        if name not in _scenario.get("available", []):
            return []
        member = _Member(_Package(name, arch), "i")
        self.tsInfo.members.append(member)
        return [member]

    def remove(self, name, arch=None):
        self._fail_marking()
        if name not in _scenario.get("installed", []):
            return []
        member = _Member(_Package(name, arch), "e")
        self.tsInfo.members.append(member)
        return [member]

    def buildTransaction(self):
        installing = set(m.name for m in self.tsInfo.members if m.ts_state in ("i", "u"))
        erasing = set(m.name for m in self.tsInfo.members if m.ts_state == "e")
        problems = []
        for first, second in _scenario.get("conflicts", []):
            if first in installing and second in _scenario.get("installed", []) and second not in erasing:
                problems.append("%s conflicts with %s" % (first, second))
        if problems:
            return 1, problems
        return 2, ["Success - deps resolved"]

    def downloadPkgs(self, packages):
        # as yum does: the problems met, by package, rather than an error
        if _counters["download"] > 0:
            _counters["download"] -= 1
            return dict((po, ["failure downloading packages"]) for po in packages)
        return {}

    def processTransaction(self, rpmDisplay=None):
        members = self.tsInfo.getMembers()
        libdir = os.environ.get("YUM_STANDIN_LIBDIR", "/var/lib/yum")
        if not os.path.isdir(libdir):
            os.makedirs(libdir)
        stamp = time.strftime("%Y-%m-%d.%H:%M.%S")
        record = os.path.join(libdir, "transaction-all." + stamp)
        done = os.path.join(libdir, "transaction-done." + stamp)
        with open(record, "w") as out:
            for member in members:
                out.write("%s %s\n" % ("erase" if member.ts_state == "e" else "install", member.name))
        open(done, "w").close()
        killed_after = _scenario.get("killed_after")
        for number, member in enumerate(members, 1):
            action = "Erasing" if member.ts_state == "e" else "Installing"
            for _ in range(2):  # yum reports each package more than once
                rpmDisplay.event(member.name, action, 1, 1, number, len(members))
            with open(done, "a") as out:
                out.write("%s %s\n" % ("erase" if member.ts_state == "e" else "install", member.name))
            if killed_after is not None and number >= killed_after:
                os.kill(os.getpid(), signal.SIGKILL)
        os.remove(record)
        os.remove(done)
        return {"return_code": _scenario.get("transaction_rc", 0)}
