# The up2date configure script's logic under python3, against the stand-in of up2date's
# configuration module. Usage: up2date_configure_test.py SCRIPT STAND_IN_LIBRARY
import importlib.util
import io
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1)
LIBRARY = sys.argv.pop(1)
DUMMY = "dummy-selinux-*"

spec = importlib.util.spec_from_file_location("configure_script", SCRIPT)
script = importlib.util.module_from_spec(spec)
spec.loader.exec_module(script)


class FakeConfig(object):
    def __init__(self, values):
        self.values = dict(values)

    def __getitem__(self, key):
        return self.values[key]

    def set(self, key, value):
        self.values[key] = value


class ConfigureTest(unittest.TestCase):
    def test_settings(self):
        # (name, settings before, skip dummy-selinux, debug, settings after, notice printed)
        cases = [
            ("unset skip list, skipping", {}, True, False, {"pkgSkipList": [DUMMY]}, False),
            ("unset skip list in a container", {}, False, False, {"pkgSkipList": []}, False),
            ("single text", {"pkgSkipList": "kernel*"}, True, False, {"pkgSkipList": ["kernel*", DUMMY]}, False),
            ("empty text", {"pkgSkipList": ""}, True, False, {"pkgSkipList": [DUMMY]}, False),
            ("already listed", {"pkgSkipList": ["kernel*", DUMMY]}, True, False,
             {"pkgSkipList": ["kernel*", DUMMY]}, False),
            ("removed in a container", {"pkgSkipList": [DUMMY, "kernel*"]}, False, False,
             {"pkgSkipList": ["kernel*"]}, False),
            ("no replacing of configs turned off", {"noReplaceConfig": 1, "pkgSkipList": []}, True, False,
             {"noReplaceConfig": 0, "pkgSkipList": [DUMMY]}, True),
            ("replacing of configs left on", {"noReplaceConfig": 0, "pkgSkipList": []}, True, False,
             {"noReplaceConfig": 0, "pkgSkipList": [DUMMY]}, False),
            ("debug", {"pkgSkipList": [DUMMY]}, True, True, {"pkgSkipList": [DUMMY], "debug": 2}, False),
        ]
        for name, before, skip, debug, after, notice in cases:
            cfg = FakeConfig(before)
            out = io.StringIO()
            script.configure(cfg, skip, debug, out)
            self.assertEqual(cfg.values, after, name)
            self.assertEqual(bool(out.getvalue()), notice, name)

    def test_whole_script_on_the_configuration_file(self):
        for cls in ("Up2dateConfig", "ConfigFile"):
            with tempfile.TemporaryDirectory() as work:
                path = os.path.join(work, "up2date")
                with open(path, "w") as f:
                    f.write("noReplaceConfig=1\npkgSkipList=kernel*;\nserverURL=https://xmlrpc.rhn.test/XMLRPC\n")
                # The script's fixed paths, pointed at the test's own.
                runner = ("import sys; sys.argv[0] = %r; exec(compile(open(%r).read().replace(%r, %r)"
                          ".replace(%r, %r), %r, 'exec'))") % (
                    SCRIPT, SCRIPT, "/etc/sysconfig/rhn/up2date", path, "/usr/share/rhn", LIBRARY, SCRIPT)
                env = dict(os.environ, UP2DATE_STANDIN_CLASS=cls)
                result = subprocess.run([sys.executable, "-c", runner, "skip-dummy-selinux", "debug"],
                                        env=env, capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(path) as f:
                    saved = f.read()
                self.assertEqual(saved, "debug=2\nnoReplaceConfig=0\npkgSkipList=kernel*;dummy-selinux-*;\n"
                                        "serverURL=https://xmlrpc.rhn.test/XMLRPC\n", cls)

    def test_missing_configuration_class_fails(self):
        class Empty(object):
            pass
        self.assertRaises(RuntimeError, script.load_config, Empty(), "/nonexistent")


if __name__ == "__main__":
    unittest.main()
