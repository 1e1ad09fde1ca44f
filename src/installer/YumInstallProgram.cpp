#include "installer/YumConfigurator.h"

// Run by the system's Python 2 (and valid Python 3): yum_install [options] [install names]
const char* const YUM_INSTALL_PROGRAM = R"PY(#!/usr/bin/python
# Solves and performs one package request with yum's own library, for Setwright's yum back end.
import getopt
import os
import re
import sys
import traceback

sys.path.insert(0, "/usr/share/yum-cli")

USAGE = ("yum_install [-i name]... [-r name]... [-e repo]... [-s | -p [-d]] [-t tries] [-o file] [-l file] [-v] "
         "[name]...")
CONFLICT = " conflicts with "
REPAIR_PASSES = 5


URL_PASSWORD = re.compile(r"(://[^/@:\s]*:)[^@\s]*@")


def masked(text):
    # yum's errors may quote the proxy with its credentials, and the proxy password reaches this
    # program in its environment: neither may show in a log.
    text = URL_PASSWORD.sub(r"\1***@", text)
    auth = os.environ.get("HTTP_PROXY_AUTH", "")
    password = auth.split(":", 1)[1] if ":" in auth else ""
    if password:
        text = text.replace(password, "***")
    return text


class Logger(object):
    def __init__(self, path, verbose):
        self.verbose = verbose
        self.file = open(path, "a") if path else None

    def message(self, text):
        text = masked(text)
        if self.file:
            self.file.write(text + "\n")
            self.file.flush()
        sys.stderr.write(text + "\n")

    def debug(self, text):
        text = masked(text)
        if self.file:
            self.file.write("DEBUG: " + text + "\n")
            self.file.flush()
        if self.verbose:
            sys.stderr.write("DEBUG: " + text + "\n")

    def failure(self, text, trace):
        sys.stderr.write(masked(text) + "\n")
        if self.file:
            self.file.write(masked(text + "\n" + trace))
            self.file.flush()


class Failure(Exception):
    pass


class NoRepositories(Exception):
    pass


class NothingChanged(Failure):
    # the request failed before yum's transaction began (resolving, downloading): no package changed
    pass


# Only these end a name as its architecture: names themselves hold dots (java-1.8.0-openjdk).
ARCHES = ("noarch", "x86_64", "i386", "i486", "i586", "i686", "athlon", "ia32e", "ia64", "aarch64", "armv7hl",
          "armv7hnl", "ppc", "ppc64", "ppc64le", "s390", "s390x", "src")


def split_name(text):
    if "." in text:
        name, arch = text.rsplit(".", 1)
        if arch in ARCHES:
            return name, arch
    return text, None


def parse(argv):
    opts, args = getopt.gnu_getopt(argv, "i:r:e:spdt:o:l:v", ["install=", "remove=", "enablerepo=", "solve",
                                                          "perform", "download-only", "tries=", "output=",
                                                          "logfile=", "verbose"])
    request = {"install": list(), "remove": list(), "enable": list(), "solve": False, "perform": False,
               "download_only": False, "tries": 3, "output": None, "logfile": None, "verbose": False}
    for opt, value in opts:
        if opt in ("-i", "--install"):
            request["install"].append(value)
        elif opt in ("-r", "--remove"):
            request["remove"].append(value)
        elif opt in ("-e", "--enablerepo"):
            request["enable"].append(value)
        elif opt in ("-s", "--solve"):
            request["solve"] = True
        elif opt in ("-p", "--perform"):
            request["perform"] = True
        elif opt in ("-d", "--download-only"):
            request["download_only"] = True
        elif opt in ("-t", "--tries"):
            request["tries"] = max(1, int(value))
        elif opt in ("-o", "--output"):
            request["output"] = value
        elif opt in ("-l", "--logfile"):
            request["logfile"] = value
        elif opt in ("-v", "--verbose"):
            request["verbose"] = True
    request["install"].extend(args)
    return request


def progress_meter():
    try:
        import output
        return output.YumTextMeter(fo=sys.stdout)
    except (ImportError, AttributeError):
        return None


def make_base(yum, request, log):
    base = yum.YumBase()
    base.doConfigSetup()
    meter = progress_meter()
    if meter is not None:
        base.repos.setProgressBar(meter)
    if not base.repos.listEnabled():
        log.message("There are no enabled yum repositories. Installation is not possible.")
        raise NoRepositories()
    for repo in request["enable"]:
        log.debug("enable repository " + repo)
        base.repos.enableRepo(repo)
    base.conf.assumeyes = 1
    return base


def mark(base, request, log):
    marked = 0
    for text in request["install"]:
        name, arch = split_name(text)
        try:
            if arch:
                marked += len(base.install(name=name, arch=arch) or [])
            else:
                marked += len(base.install(name=name) or [])
        except Exception:
            log.message("Failed to mark package " + text + " for installation")
            raise
    for text in request["remove"]:
        name, arch = split_name(text)
        try:
            if arch:
                marked += len(base.remove(name=name, arch=arch) or [])
            else:
                marked += len(base.remove(name=name) or [])
        except Exception:
            log.message("Failed to mark package " + text + " for removal")
            raise
    return marked


def with_retries(yum, tries, log, action):
    attempt = 0
    while True:
        attempt += 1
        try:
            return action()
        except yum.Errors.YumBaseError:
            error = sys.exc_info()[1]
            if attempt >= tries:
                log.message("Yum error: %s; the number of retries is exceeded" % error)
                raise
            log.message("Yum error: %s; trying again" % error)


def remove_name(base, name, request, log):
    if name in [split_name(text)[0] for text in request["install"]]:
        log.message("Removing %s to resolve a conflict failed: it is to be installed" % name)
        return False
    try:
        for member in list(base.tsInfo.getMembers()):
            if member.name == name and member.ts_state in ("i", "u", None):
                base.tsInfo.remove(member.pkgtup)
        removed = base.remove(name=name)
    except Exception:
        removed = None
    if removed:
        request["remove"].append(name)
        log.message("Removing %s to resolve a conflict succeeded" % name)
        return True
    log.message("Removing %s to resolve a conflict failed" % name)
    return False


def conflict_names(problem):
    text = str(problem)
    if CONFLICT not in text:
        return None
    first, second = text.split(CONFLICT, 1)
    packages = getattr(problem, "packages", None) or []
    if len(packages) >= 2:
        return packages[0].name, packages[1].name
    return split_name(first.strip())[0], split_name(second.strip())[0]


def solve(yum, request, log, out):
    base = make_base(yum, request, log)
    with_retries(yum, request["tries"], log, lambda: mark(base, request, log))
    code, messages = base.buildTransaction()
    passes = 0
    while code not in (0, 2) and passes < REPAIR_PASSES:
        passes += 1
        for problem in messages:
            names = conflict_names(problem)
            if names and not remove_name(base, names[0], request, log):
                remove_name(base, names[1], request, log)
        code, messages = base.buildTransaction()
    if code not in (0, 2):
        raise Failure("Yum could not resolve the request:\n" + "\n".join(str(m) for m in messages))
    members = list(base.tsInfo.getMembers())
    installs = [m.name for m in members if m.ts_state in ("i", "u")]
    erases = [m.name for m in members if m.ts_state == "e"]
    out.write("\n".join("+ " + name for name in installs) + "\n")
    out.write("\n".join("- " + name for name in erases) + "\n")
    out.flush()


class ActionDisplay(object):
    def __init__(self):
        self.last = None

    def event(self, package, action, te_current, te_total, ts_current, ts_total):
        line = "%s: %s [%s/%s]" % (action, package, ts_current, ts_total)
        if line != self.last:
            sys.stdout.write(line + "\n")
            sys.stdout.flush()
            self.last = line

    def scriptout(self, *args):
        pass

    def errorlog(self, message):
        sys.stderr.write(str(message) + "\n")

    def filelog(self, *args):
        pass


def download_problems(problems):
    lines = ["Error downloading packages:"]
    for package in problems:
        for text in problems[package]:
            lines.append("  %s: %s" % (package, text))
    return "\n".join(lines)


def return_code(result):
    if result is None:
        return 0
    if isinstance(result, dict):
        return result.get("return_code", 0)
    return getattr(result, "return_code", 0)


def perform(yum, request, log):
    attempt = 0
    while True:
        attempt += 1
        downloaded = False
        try:
            base = make_base(yum, request, log)
            if mark(base, request, log) == 0:
                log.message("Nothing to do")
                return
            code, messages = base.buildTransaction()
            if code not in (0, 2):
                raise NothingChanged("Yum could not resolve the request:\n" + "\n".join(str(m) for m in messages))
            # yum answers a failed download with the problems it met, not with an error
            problems = base.downloadPkgs([m.po for m in base.tsInfo.getMembers() if m.ts_state in ("i", "u")])
            if problems:
                raise yum.Errors.YumBaseError(download_problems(problems))
            downloaded = True
            if request["download_only"]:
                log.message("The packages of the request are downloaded")
                return
            result = base.processTransaction(rpmDisplay=ActionDisplay())
            if return_code(result):
                raise Failure("Yum transaction finished with errors (return code %s)" % return_code(result))
            return
        except yum.Errors.YumBaseError:
            error = sys.exc_info()[1]
            if downloaded:
                log.message("Fatal yum error during package installation: %s" % error)
                raise
            if attempt >= request["tries"]:
                log.message("Yum error: %s; the number of retries is exceeded" % error)
                raise NothingChanged(str(error))
            log.message("Yum error: %s; trying again" % error)


def main(argv):
    try:
        request = parse(argv[1:])
    except (getopt.GetoptError, ValueError):
        sys.stderr.write(str(sys.exc_info()[1]) + "\nusage: " + USAGE + "\n")
        return 1
    log = Logger(request["logfile"], request["verbose"])
    try:
        import yum
        import yum.Errors
        if request["solve"]:
            out = open(request["output"], "w") if request["output"] else sys.stdout
            solve(yum, request, log, out)
        elif request["perform"]:
            perform(yum, request, log)
        else:
            make_base(yum, request, log)
        return 0
    except NoRepositories:
        return 2
    except NothingChanged:
        log.failure(str(sys.exc_info()[1]), traceback.format_exc())
        return 3
    except Exception:
        log.failure(str(sys.exc_info()[1]), traceback.format_exc())
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
)PY";
