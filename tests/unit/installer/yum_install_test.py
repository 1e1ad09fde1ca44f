# The yum_install program under python3 against the stand-in of yum's library.
# Usage: yum_install_test.py PROGRAM STAND_IN_LIBRARY
import json
import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1)
LIBRARY = sys.argv.pop(1)


class YumInstallTest(unittest.TestCase):
    def run_program(self, scenario, *args, **environment):
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "scenario.json")
            with open(path, "w") as f:
                json.dump(scenario, f)
            log = os.path.join(work, "log")
            env = dict(os.environ, PYTHONPATH=LIBRARY, YUM_STANDIN_SCENARIO=path, **environment)
            result = subprocess.run([sys.executable, PROGRAM, "-l", log] + list(args), env=env,
                                    capture_output=True, text=True)
            with open(log) as f:
                return result, f.read()

    def test_configuration_check(self):
        # (scenario, arguments, exit status): the -e repositories do not count as enabled ones.
        cases = [
            ({"enabled": ["base"]}, [], 0),
            ({"enabled": []}, [], 2),
            ({"enabled": []}, ["-e", "velmo-dist"], 2),
            ({"enabled": []}, ["-s", "-i", "velmo-core"], 2),
        ]
        for scenario, args, status in cases:
            result, log = self.run_program(scenario, *args)
            self.assertEqual(result.returncode, status, (args, result.stderr))
            if status == 2:
                self.assertIn("no enabled yum repositories", log)

    def test_solve_prints_installs_and_erases(self):
        base = {"enabled": ["base"], "available": ["velmo-core", "velmo-web"], "installed": ["old-mta", "velmo-web"]}
        cases = [
            ("empty request", {}, [], "\n\n"),
            ("installs and removes", {}, ["-i", "velmo-core", "velmo-web", "-r", "old-mta"],
             "+ velmo-core\n+ velmo-web\n- old-mta\n"),
            # only a known architecture is split off: other dots belong to the name
            ("dotted names", {"installed": ["java-1.8.0-openjdk"]},
             ["-i", "velmo-core.x86_64", "-r", "java-1.8.0-openjdk"], "+ velmo-core\n- java-1.8.0-openjdk\n"),
            # the conflicting installed package goes; the package asked for never does
            ("conflict repaired", {"conflicts": [["velmo-core", "old-mta"]]}, ["-i", "velmo-core"],
             "+ velmo-core\n- old-mta\n"),
            ("conflict with a name asked for", {"conflicts": [["velmo-core", "velmo-web"]]},
             ["-i", "velmo-core", "-i", "velmo-web"], None),
            ("marking retried", {"mark_failures": 2}, ["-i", "velmo-core", "--tries=3"], "+ velmo-core\n\n"),
            ("retries exceeded", {"mark_failures": 3}, ["-i", "velmo-core", "--tries", "3"], None),
        ]
        for name, extra, args, output in cases:
            scenario = dict(base, **extra)
            result, log = self.run_program(scenario, "-s", "-e", "velmo-dist", *args)
            if output is None:
                self.assertEqual(result.returncode, 1, name)
                if "conflicts" in extra:
                    self.assertIn("Removing velmo-web to resolve a conflict failed", log)
            else:
                self.assertEqual(result.returncode, 0, (name, result.stderr))
                self.assertEqual(result.stdout, output, name)
                if "conflicts" in extra:
                    self.assertIn("Removing old-mta to resolve a conflict succeeded", log)
        result, log = self.run_program(dict(base, mark_failures=3), "-s", "-i", "velmo-core", "-t", "3")
        self.assertIn("retries is exceeded", log)

    def test_proxy_credentials_never_reach_the_log(self):
        scenario = {"enabled": ["base"], "available": ["velmo-core"], "mark_failures": 3,
                    "error_text": "cannot reach http://ops:S3cret@proxy.test:3128/ (S3cret, Pr0xyPass)"}
        result, log = self.run_program(scenario, "-s", "-i", "velmo-core", "-t", "2",
                                       HTTP_PROXY_AUTH="ops:Pr0xyPass")
        self.assertEqual(result.returncode, 1)
        self.assertIn("http://ops:***@proxy.test:3128/", log)
        for secret in ("S3cret@", "Pr0xyPass"):
            self.assertNotIn(secret, log)
            self.assertNotIn(secret, result.stderr)

    def test_solve_writes_to_the_output_file(self):
        with tempfile.TemporaryDirectory() as work:
            out = os.path.join(work, "solution")
            result, _ = self.run_program({"enabled": ["b"], "available": ["velmo-core"]}, "-s", "-o", out,
                                         "velmo-core.x86_64")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout, "")
            with open(out) as f:
                self.assertEqual(f.read(), "+ velmo-core\n\n")

    def test_perform(self):
        base = {"enabled": ["base"], "available": ["velmo-core"], "installed": ["old-mta"]}
        # A failure before yum's transaction began changed nothing: status 3; one in it: status 1.
        cases = [
            ("installed", {}, ["-i", "velmo-core", "-r", "old-mta"], 0),
            ("download retried", {"download_failures": 1}, ["-i", "velmo-core", "-t", "2"], 0),
            ("download retries exceeded", {"download_failures": 2}, ["-i", "velmo-core", "-t", "2"], 3),
            ("unresolvable", {"conflicts": [["velmo-core", "old-mta"]]}, ["-i", "velmo-core"], 3),
            ("transaction errors", {"transaction_rc": 1}, ["-i", "velmo-core"], 1),
            ("nothing to mark", {}, ["-i", "not-there"], 0),
        ]
        for name, extra, args, status in cases:
            result, log = self.run_program(dict(base, **extra), "-p", *args)
            self.assertEqual(result.returncode, status, (name, result.stderr))
            if "download_failures" in extra:
                # a failed download is yum's own error before the transaction: tried again
                self.assertIn("Error downloading packages:", log, name)
                self.assertIn("trying again", log, name)
                if status:
                    self.assertIn("retries is exceeded", log, name)
                    self.assertNotIn("Installing:", result.stdout, name)
        result, _ = self.run_program(base, "-p", "-i", "velmo-core", "-r", "old-mta")
        self.assertEqual(result.stdout, "Installing: velmo-core [1/2]\nErasing: old-mta [2/2]\n")

    def test_download_only(self):
        # The packages are fetched and nothing is installed; a failed download is a failure before
        # any package changed.
        base = {"enabled": ["base"], "available": ["velmo-core"], "installed": ["old-mta"]}
        cases = [
            ("downloaded", {}, 0),
            ("download retried", {"download_failures": 1}, 0),
            ("download retries exceeded", {"download_failures": 2}, 3),
        ]
        for name, extra, status in cases:
            with tempfile.TemporaryDirectory() as libdir:
                result, log = self.run_program(dict(base, **extra), "-p", "-d", "-i", "velmo-core", "-r", "old-mta",
                                               "-t", "2", YUM_STANDIN_LIBDIR=libdir)
                self.assertEqual(result.returncode, status, (name, result.stderr))
                self.assertEqual(result.stdout, "", name)
                self.assertEqual(os.listdir(libdir), [], "no transaction began: " + name)
                if status:
                    self.assertIn("Error downloading packages:", log, name)
                else:
                    self.assertIn("The packages of the request are downloaded", log, name)


if __name__ == "__main__":
    unittest.main()
