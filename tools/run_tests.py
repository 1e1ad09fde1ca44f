#!/usr/bin/env python3
"""Runs the tests that ctest lists, costliest first, as many at once as the machine has room for.

    run_tests.py BUILD_DIR [ctest selection options: -R REGEX, -E REGEX, -L LABEL, ...]

ctest's own --test-load is fixed when the run starts and, once the load is above it, starts nothing
at all, without a word, for as long as other work keeps it there. Here the room is looked at again
every second: twice as many tests run as other work leaves cores free (most tests wait on servers,
timers and the package tools), one runs even when the machine is full, and whenever tests wait for
room, or nothing has been said for a minute, a line says what runs and why the rest waits. Each test
runs as ctest would run it (its command, environment, working directory and time-out); its output is
shown when it fails.
"""

import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# Seconds of silence after which the runner says what runs and what waits.
QUIET_LIMIT = 60
# Seconds between looks at the machine's load; the median of the last few looks counts.
LOOK_EVERY = 1.0
LOOKS_KEPT = 5
# Seconds that a test past its time-out has to end after SIGTERM before it gets SIGKILL.
KILL_GRACE = 10


def slots(total, usable, others):
    """How many tests may run at once: twice the cores that other work leaves free, at least one."""
    free = min(usable, max(0, total - others))
    return max(1, 2 * free)


def load_words(total, usable, others):
    """The machine's load in one way of counting: cores of this machine, and how many other work keeps busy."""
    if others >= total:
        words = f"other work keeps all {total} cores busy"
    elif others == 0:
        words = f"other work keeps none of the {total} cores busy"
    else:
        words = f"other work keeps {others} of the {total} cores busy"
    if usable < total:
        words += f" (this run may use {usable} of them)"
    return words


def at_once(width):
    return "1 runs at a time" if width == 1 else f"up to {width} run at once"


def minutes(seconds):
    return f"{int(seconds // 60)} min" if seconds >= 60 else f"{int(seconds)} s"


class Test:
    def __init__(self, index, name, command, environment=(), directory=None, timeout=None, cost=0.0):
        self.index = index
        self.name = name
        self.command = command
        self.environment = list(environment)
        self.directory = directory
        self.timeout = timeout
        self.cost = cost


def tests_from_ctest(listing):
    """The tests of `ctest --show-only=json-v1`, costliest first (their COST, else as ctest lists them)."""
    tests = []
    for index, entry in enumerate(listing.get("tests", []), start=1):
        properties = {p["name"]: p["value"] for p in entry.get("properties", [])}
        tests.append(Test(index, entry["name"], entry.get("command"), properties.get("ENVIRONMENT", []),
                          properties.get("WORKING_DIRECTORY"), properties.get("TIMEOUT"),
                          float(properties.get("COST", 0) or 0)))
    return sorted(tests, key=lambda t: (-t.cost, t.index))


class Runner:
    """The schedule: which test starts when, and what is said. Processes, clock and load come from outside."""

    def __init__(self, tests, total, usable, look, start, clock, sleep, out, quiet_limit=QUIET_LIMIT):
        self.pending = list(tests)
        self.count = len(tests)
        self.total = total
        self.usable = usable
        # look(pids) -> the tasks that run or wait for a core now, less those of the given process trees.
        self.look = look
        # start(test) -> handle with poll() (exit code or None), terminate(), kill(), pid and output().
        self.start = start
        self.clock = clock
        self.sleep = sleep
        self.out = out
        self.quiet_limit = quiet_limit
        self.running = []
        self.looks = []
        self.done = 0
        self.failed = []
        self.last_said = None
        self.last_look = None
        self.held_back = False
        # The width the runner said last, and when.
        self.told_width = None
        self.told_at = None

    def say(self, text):
        self.out(text)
        self.last_said = self.clock()

    def others(self):
        now = self.clock()
        if self.last_look is None or now - self.last_look >= LOOK_EVERY:
            self.last_look = now
            self.looks = (self.looks + [self.look([r["handle"].pid for r in self.running])])[-LOOKS_KEPT:]
        return int(statistics.median_low(self.looks))

    def run(self):
        began = self.clock()
        # A few looks before the first word: one look may catch a moment.
        for _ in range(LOOKS_KEPT - 1):
            self.looks.append(self.look([]))
            self.sleep(LOOK_EVERY / LOOKS_KEPT)
        others = self.others()
        width = slots(self.total, self.usable, others)
        self.say(f"Running {self.count} tests: {load_words(self.total, self.usable, others)}, so {at_once(width)} "
                 f"(twice the free cores; fewer while other work grows, never none).")
        self.told_width, self.told_at = width, self.last_said
        while self.pending or self.running:
            self.reap()
            self.start_more()
            self.tell()
            if self.pending or self.running:
                self.sleep(0.25)
        return self.summary(self.clock() - began)

    def start_more(self):
        limit = slots(self.total, self.usable, self.others())
        # One test runs whatever the load: the suite always moves on.
        while self.pending and (not self.running or len(self.running) < limit):
            test = self.pending.pop(0)
            self.running.append({"test": test, "handle": self.start(test), "started": self.clock(),
                                 "stopping": None})
        idle = slots(self.total, self.usable, 0)
        # Held back by the load, not by the run's own width on an idle machine.
        self.held_back = bool(self.pending) and limit < idle
        # A new width is said as it comes, while tests wait to start; a load that goes up and down
        # around a limit is told at most twice a quiet limit.
        if self.pending and limit != self.told_width and self.clock() - self.told_at >= self.quiet_limit / 2:
            if limit < idle:
                self.say_waiting(limit)
            else:
                self.say(f"Other work has left the cores: {load_words(self.total, self.usable, self.others())}, "
                         f"so {at_once(limit)}.")
            self.told_width, self.told_at = limit, self.last_said

    def running_words(self):
        now = self.clock()
        return ", ".join(f"{r['test'].name} ({minutes(now - r['started'])})" for r in self.running)

    def say_waiting(self, width):
        self.say(f"Waiting to start {len(self.pending)} more: {load_words(self.total, self.usable, self.others())}, "
                 f"so {at_once(width)}; running now: {self.running_words()}.")

    def tell(self):
        if self.clock() - self.last_said < self.quiet_limit:
            return
        if self.held_back:
            self.say_waiting(slots(self.total, self.usable, self.others()))
            return
        waiting = f"; {len(self.pending)} more wait for them to end" if self.pending else ""
        self.say(f"Still running: {self.running_words()}{waiting}.")

    def reap(self):
        now = self.clock()
        for entry in list(self.running):
            handle = entry["handle"]
            code = handle.poll()
            test = entry["test"]
            if code is None:
                if test.timeout and now - entry["started"] > test.timeout:
                    if entry["stopping"] is None:
                        entry["stopping"] = now
                        handle.terminate()
                    elif now - entry["stopping"] > KILL_GRACE:
                        handle.kill()
                continue
            self.running.remove(entry)
            self.done += 1
            if entry["stopping"] is not None:
                verdict = "***Timeout"
            elif code == 0:
                verdict = "Passed"
            elif test.command is None:
                verdict = "***Not Run"
            else:
                verdict = "***Failed"
            seconds = now - entry["started"]
            label = f"Test #{test.index}: {test.name} "
            self.say(f"{self.done:>{len(str(self.count)) + 1}}/{self.count} {label:.<60} {verdict:>10} "
                     f"{seconds:8.2f} sec")
            if verdict != "Passed":
                self.failed.append((test, verdict.strip("*")))
                self.say(handle.output())

    def summary(self, seconds):
        passed = self.count - len(self.failed)
        share = 100 if self.count == 0 else int(100 * passed / self.count)
        self.say(f"\n{share}% tests passed, {len(self.failed)} tests failed out of {self.count}\n\n"
                 f"Total Test time (real) = {seconds:8.2f} sec")
        if self.failed:
            self.say("\nThe following tests FAILED:")
            for test, verdict in sorted(self.failed, key=lambda f: f[0].index):
                self.say(f"\t{test.index:3} - {test.name} ({verdict})")
        return 0 if not self.failed else 1


# ------------------------------------------------------------------------------------------------
# This machine: its processes and their load.


def process_table():
    """{pid: (parent pid, state, threads)} of every process now."""
    table = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as f:
                stat = f.read().decode(errors="replace")
        except OSError:
            continue
        # The command name is in parentheses and may hold anything.
        fields = stat[stat.rfind(")") + 2:].split()
        table[int(name)] = (int(fields[1]), fields[0], int(fields[17]))
    return table


def process_tree(table, roots):
    """The processes of a process_table() that are one of the roots or below one."""
    children = {}
    for pid, (parent, _, _) in table.items():
        children.setdefault(parent, []).append(pid)
    found = []
    todo = list(roots)
    seen = set()
    while todo:
        pid = todo.pop()
        if pid in seen or pid not in table:
            continue
        seen.add(pid)
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def running_tasks(pid, threads, state):
    if threads <= 1:
        return 1 if state == "R" else 0
    count = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/stat", "rb") as f:
                    stat = f.read().decode(errors="replace")
                count += stat[stat.rfind(")") + 2:].split()[0] == "R"
            except OSError:
                pass
    except OSError:
        pass
    return count


def look_at_machine(roots):
    """The tasks that run or wait for a core now, less this runner's and those of the tests' process trees."""
    with open("/proc/stat") as f:
        ready = next(int(line.split()[1]) for line in f if line.startswith("procs_running"))
    table = process_table()
    ours = 0
    for pid in process_tree(table, [os.getpid()] + list(roots)):
        _, state, threads = table[pid]
        ours += running_tasks(pid, threads, state)
    return max(0, ready - ours)


class Process:
    """One test's process tree, its output in a file."""

    def __init__(self, test, output_dir):
        self.test = test
        self.log = os.path.join(output_dir, f"{test.name}.log")
        self.pid = None
        self.code = None
        with open(self.log, "wb") as log:
            if test.command is None:
                log.write(f"Could not find the command of {test.name}: is it built?\n".encode())
                self.code = 1
                return
            environment = dict(os.environ)
            for setting in test.environment:
                name, _, value = setting.partition("=")
                environment[name] = value
            self.popen = subprocess.Popen(test.command, cwd=test.directory, env=environment,
                                          stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                          start_new_session=True)
        self.pid = self.popen.pid

    def poll(self):
        if self.code is None:
            self.code = self.popen.poll()
        return self.code

    def signal_tree(self, number):
        # The whole tree, also what left the test's session (a sandbox's processes keep their own groups).
        for pid in process_tree(process_table(), [self.pid]):
            try:
                os.kill(pid, number)
            except OSError:
                pass

    def terminate(self):
        self.signal_tree(signal.SIGTERM)

    def kill(self):
        self.signal_tree(signal.SIGKILL)

    def output(self):
        with open(self.log, "rb") as log:
            return log.read().decode(errors="replace").rstrip("\n")


def main(argv):
    build = os.path.abspath(argv[1])
    listing = subprocess.run(["ctest", "--show-only=json-v1"] + argv[2:], cwd=build, check=True,
                             stdout=subprocess.PIPE).stdout
    tests = tests_from_ctest(json.loads(listing))
    output_dir = tempfile.mkdtemp(prefix="test-output.", dir=build)
    started = []

    def start(test):
        process = Process(test, output_dir)
        started.append(process)
        return process

    def stop(number, _frame):
        # The tests run in sessions of their own: a stop of the runner ends them too.
        for process in started:
            if process.pid is not None and process.poll() is None:
                process.terminate()
        sys.exit(128 + number)

    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGTERM, stop)
    runner = Runner(tests, os.cpu_count() or 1, len(os.sched_getaffinity(0)), look_at_machine, start,
                    time.monotonic, time.sleep, lambda text: print(text, flush=True))
    code = runner.run()
    if code == 0:
        for process in started:
            os.unlink(process.log)
        os.rmdir(output_dir)
    else:
        print(f"\nThe output of every test is in {output_dir}.", flush=True)
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv))
