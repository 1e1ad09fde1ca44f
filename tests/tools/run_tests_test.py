#!/usr/bin/python3
"""The test runner's schedule on a fake clock, fake tests and a fake machine load (other work that
starts after the suite has begun, falls again, never comes), and its handling of real processes:
output on failure, environment, working directory, a time-out that ends a process tree."""
import importlib.util
import os
import signal
import sys
import tempfile
import time
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
spec = importlib.util.spec_from_file_location("run_tests", os.path.join(TOOLS, "run_tests.py"))
run_tests = importlib.util.module_from_spec(spec)
spec.loader.exec_module(run_tests)


class FakeHandle:
    def __init__(self, world, test):
        self.world = world
        self.test = test
        self.pid = 1000 + test.index
        self.started = world.now
        self.signals = []
        duration, self.code, self.text = world.plans[test.name]
        self.ends = None if duration is None else world.now + duration

    def poll(self):
        if self.ends is not None and self.world.now >= self.ends:
            return self.code
        if "KILL" in self.signals:
            return -9
        return None

    def terminate(self):
        self.signals.append("TERM")

    def kill(self):
        self.signals.append("KILL")

    def output(self):
        return self.text


class FakeWorld:
    """Tests that take a set time each, a clock that moves only when the runner sleeps, and other work
    that keeps `others(now)` cores busy."""

    def __init__(self, plans, others, total=2, usable=None, quiet_limit=60):
        # plans: name -> (seconds, exit code, output), in the order ctest lists them, with costs.
        self.plans = {name: plan[:3] for name, plan in plans.items()}
        self.tests = run_tests.tests_from_ctest({"tests": [
            {"name": name, "command": ["true"], "properties": [{"name": "COST", "value": plan[3]},
                                                                {"name": "TIMEOUT", "value": 3600.0}]}
            for name, plan in plans.items()]})
        self.now = 0.0
        self.lines = []
        self.handles = []
        self.idle_moments = 0
        self.widest = 0
        self.runner = run_tests.Runner(self.tests, total, usable or total, lambda pids: others(self.now),
                                       self.start, lambda: self.now, self.sleep, self.say, quiet_limit)

    def start(self, test):
        handle = FakeHandle(self, test)
        self.handles.append(handle)
        return handle

    def sleep(self, seconds):
        runner = self.runner
        if self.handles and runner.pending and not runner.running:
            self.idle_moments += 1
        self.widest = max(self.widest, len(runner.running))
        self.now += seconds
        # A runner that starts nothing would wait for ever.
        if self.now > 100000:
            raise AssertionError(f"the suite did not end: {self.lines}")

    def say(self, text):
        self.lines.append((self.now, text))

    def said(self, prefix):
        return [(at, text) for at, text in self.lines if text.startswith(prefix)]

    def longest_silence(self):
        times = [at for at, _ in self.lines]
        return max(later - earlier for earlier, later in zip(times, times[1:]))


def suite(count, seconds, code=0):
    # Costs fall with the name's number; listed cheapest first, so the order is the runner's.
    return {f"e2e.t{i:02}": (seconds, code, f"output of t{i:02}", float(i)) for i in range(count)}


class WidthTest(unittest.TestCase):
    def test_tests_at_once_follow_the_cores_other_work_leaves_free(self):
        # total cores, cores this run may use, other work's busy cores -> tests at once
        for total, usable, others, expected in [
            (8, 8, 0, 16), (8, 8, 3, 10), (8, 8, 7, 2), (8, 8, 8, 1), (8, 8, 11, 1),
            (8, 6, 0, 12), (8, 6, 4, 8), (8, 6, 8, 1),
            (2, 2, 0, 4), (2, 2, 1, 2), (2, 2, 2, 1), (1, 1, 0, 2), (1, 1, 5, 1),
        ]:
            self.assertEqual(expected, run_tests.slots(total, usable, others), (total, usable, others))

    def test_the_load_is_told_in_cores_of_the_one_machine(self):
        for total, usable, others, expected in [
            (8, 8, 3, "other work keeps 3 of the 8 cores busy"),
            (8, 8, 0, "other work keeps none of the 8 cores busy"),
            (8, 8, 8, "other work keeps all 8 cores busy"),
            # More tasks than cores are still all the cores, never "11 busy" beside "8 cores".
            (8, 8, 11, "other work keeps all 8 cores busy"),
            (8, 6, 3, "other work keeps 3 of the 8 cores busy (this run may use 6 of them)"),
        ]:
            self.assertEqual(expected, run_tests.load_words(total, usable, others))


class ScheduleTest(unittest.TestCase):
    def test_a_hog_that_starts_after_the_suite_began_slows_it_down_without_stopping_it(self):
        world = FakeWorld(suite(10, 30), lambda now: 0 if now < 40 else 2)
        self.assertEqual(0, world.runner.run())
        self.assertEqual(0, world.idle_moments, "a moment with tests left and none running")
        first = world.lines[0][1]
        self.assertIn("Running 10 tests: other work keeps none of the 2 cores busy, so up to 4 run at once", first)
        waits = world.said("Waiting to start")
        self.assertTrue(waits, world.lines)
        at, text = waits[0]
        # Said as the wait begins: the load is looked at every second, its median over five looks.
        self.assertGreaterEqual(at, 40)
        self.assertLess(at, 40 + run_tests.LOOKS_KEPT + 1)
        self.assertIn("Waiting to start 2 more: other work keeps all 2 cores busy, so 1 runs at a time; "
                      "running now: e2e.t", text)
        # Every test ran, costliest first, one at a time once the hog came.
        starts = [h.test.name for h in world.handles]
        self.assertEqual([f"e2e.t{i:02}" for i in reversed(range(10))], starts)
        late = [h for h in world.handles if h.started >= at]
        self.assertTrue(all(b.started >= a.started + 30 for a, b in zip(late, late[1:])), late)
        self.assertLessEqual(world.longest_silence(), world.runner.quiet_limit + 1)
        self.assertTrue(world.said("\n100% tests passed, 0 tests failed out of 10"), world.lines)

    def test_an_idle_machine_runs_twice_its_cores_and_never_waits(self):
        world = FakeWorld(suite(10, 30), lambda now: 0)
        self.assertEqual(0, world.runner.run())
        self.assertEqual(4, world.widest)
        self.assertEqual([], world.said("Waiting"))
        self.assertEqual(10, len([text for _, text in world.lines if "Passed" in text]))

    def test_the_run_widens_again_when_the_other_work_ends(self):
        world = FakeWorld(suite(12, 30), lambda now: 2 if now < 100 else 0)
        self.assertEqual(0, world.runner.run())
        self.assertIn("so 1 runs at a time", world.lines[0][1])
        widened = world.said("Other work has left the cores: other work keeps none of the 2 cores busy, "
                             "so up to 4 run at once.")
        self.assertTrue(widened and 100 <= widened[0][0] < 100 + run_tests.LOOKS_KEPT + 1, world.lines)
        after = [h.started for h in world.handles if h.started >= 100]
        self.assertTrue(any(b == a for a, b in zip(after, after[1:])), "no two tests started together after the load fell")
        self.assertEqual(0, world.idle_moments)

    def test_a_wait_that_lasts_is_said_again_and_a_long_test_is_named_while_it_runs(self):
        plans = suite(3, 400)
        world = FakeWorld(plans, lambda now: 5)
        self.assertEqual(0, world.runner.run())
        # The first line tells why one runs; later lines repeat it while the others wait.
        self.assertIn("so 1 runs at a time", world.lines[0][1])
        self.assertGreaterEqual(len(world.said("Waiting to start 2 more")), 3)
        self.assertTrue(world.said("Still running: e2e.t00 ("), world.lines)
        self.assertLessEqual(world.longest_silence(), world.runner.quiet_limit + 1)

    def test_failures_and_time_outs_are_told_with_their_output(self):
        plans = {"unit.ok": (5, 0, "fine", 3.0), "unit.bad": (5, 3, "Expected: 1\nActual: 2", 2.0),
                 "e2e.hung": (None, None, "waiting for ever", 1.0)}
        world = FakeWorld(plans, lambda now: 0)
        self.assertEqual(1, world.runner.run())
        texts = [text for _, text in world.lines]
        bad = next(i for i, t in enumerate(texts) if "unit.bad" in t)
        self.assertIn("***Failed", texts[bad])
        self.assertEqual("Expected: 1\nActual: 2", texts[bad + 1])
        self.assertFalse(any("fine" == t for t in texts), "the output of a test that passed was shown")
        hung = next(h for h in world.handles if h.test.name == "e2e.hung")
        # TERM once past its time-out, KILL when it is still there after the grace.
        self.assertEqual(["TERM", "KILL"], hung.signals)
        timed_out = next(t for t in texts if "e2e.hung" in t and "Test #" in t)
        self.assertIn("***Timeout", timed_out)
        self.assertIn("\nThe following tests FAILED:", texts)
        self.assertIn("\t  2 - unit.bad (Failed)", texts)
        self.assertIn("\t  3 - e2e.hung (Timeout)", texts)

    def test_order_is_costliest_first_and_ties_keep_ctest_s_order(self):
        tests = run_tests.tests_from_ctest({"tests": [
            {"name": "a", "command": ["true"], "properties": []},
            {"name": "b", "command": ["true"], "properties": [{"name": "COST", "value": 50}]},
            {"name": "c", "properties": [{"name": "COST", "value": 200}]},
            {"name": "d", "command": ["true"], "properties": []},
        ]})
        self.assertEqual(["c", "b", "a", "d"], [t.name for t in tests])
        self.assertIsNone(tests[0].command)


class ProcessTest(unittest.TestCase):
    """The runner with real processes; each ends by itself or by the runner within seconds."""

    def run_real(self, tests):
        lines = []
        with tempfile.TemporaryDirectory() as work:
            runner = run_tests.Runner(tests, 2, 2, run_tests.look_at_machine,
                                      lambda test: run_tests.Process(test, work), time.monotonic, time.sleep,
                                      lines.append)
            code = runner.run()
        return code, "\n".join(lines)

    def test_output_environment_and_directory_of_a_failing_test(self):
        with tempfile.TemporaryDirectory() as place:
            test = run_tests.Test(1, "unit.env", ["sh", "-c", 'echo "out $MARK $(pwd)"; echo err >&2; exit 3'],
                                  ["MARK=set-by-ctest"], place, 60)
            code, said = self.run_real([test])
            self.assertEqual(1, code)
            self.assertIn(f"out set-by-ctest {os.path.realpath(place)}\nerr", said)
            self.assertIn("***Failed", said)

    def test_a_test_past_its_time_out_ends_with_its_whole_tree(self):
        with tempfile.TemporaryDirectory() as place:
            marker = os.path.join(place, "child")
            # The shell's child leaves the shell's process group, as a sandbox's processes do, and
            # hangs until a signal ends it.
            script = (f'setsid sh -c "echo \\$\\$ > {marker}; exec python3 -c \'import signal; signal.pause()\'"'
                      ' & wait')
            test = run_tests.Test(1, "e2e.hung", ["sh", "-c", script], [], place, 1)
            began = time.monotonic()
            code, said = self.run_real([test])
            self.assertEqual(1, code)
            self.assertIn("***Timeout", said)
            self.assertLess(time.monotonic() - began, 30)
            with open(marker) as f:
                child = int(f.read())
            for _ in range(100):
                try:
                    with open(f"/proc/{child}/stat") as stat:
                        if stat.read().split()[2] == "Z":
                            break
                except FileNotFoundError:
                    break
                time.sleep(0.05)
            else:
                os.kill(child, signal.SIGKILL)
                self.fail(f"the test's child {child} outlived its time-out")

    def test_a_command_that_was_not_built_is_not_run(self):
        code, said = self.run_real([run_tests.Test(1, "unit.missing", None)])
        self.assertEqual(1, code)
        self.assertIn("***Not Run", said)
        self.assertIn("Could not find the command of unit.missing", said)

    def test_a_passing_test_passes_quietly(self):
        code, said = self.run_real([run_tests.Test(1, "unit.quiet", ["sh", "-c", "echo chatter"])])
        self.assertEqual(0, code)
        self.assertIn("Passed", said)
        self.assertNotIn("chatter", said)


if __name__ == "__main__":
    unittest.main()
