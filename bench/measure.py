#!/usr/bin/env python3
"""Times each benchmark case against its floor and prints one table; bench/run.sh calls it.

  measure.py --bin BUILD/bin --trees DIR [--runs N]

DIR holds the trees gen_tree.py made: status/ (the list of the status case), files/ (the folder
search's tree), large/ (the 50,000 projects the window opens and refreshes and holds), build/
(Build All's projects), memory/ (the list held in the window), exact/ (the status tree again,
which the exact check's case builds and touches) and growth-status-K/ and growth-files-K/ (1, 2,
4 and 8 times a tree), each with its summary.json. Every case runs once untimed to warm the file cache, then
N times with ours and the floor interleaved (the one that goes first alternates); the ratio is
of the medians. Every run's output is checked against what the tree holds, so that a fast run
that skipped the work cannot pass. Progress goes to standard error, the table to standard
output. Exit code 0 when every target is met, 1 otherwise.
"""

import argparse
import collections
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


# bench/run.sh hands over the seconds it has run, so that the progress lines count from its start.
STARTED = time.monotonic() - float(os.environ.get("BENCH_ELAPSED", "0"))


def progress(text):
    print("bench: [%4.0f s] %s" % (time.monotonic() - STARTED, text), file=sys.stderr, flush=True)


# How many times the growth case's smallest tree each of its trees is.
GROWTH = (1, 2, 4, 8)

# The processor time the stand-in spends on each source in the parallel case: a compiler at work,
# so that the figure measures compilers side by side rather than process starts.
JOBS_CPU_MS = 5

# The type library every generated project references (stdole2), as a Windows machine registers
# it: in the exact case's Wine prefix, older than every compiled file of the trees.
STDOLE_LIBID = "{00020430-0000-0000-C000-000000000046}"
STDOLE_TIME = 1_690_000_000


class CheckFailed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise CheckFailed(what)


def run(command, stdout_path, env=None):
    """Runs a command with its output to a file; returns the wall time in seconds."""
    with open(stdout_path, "wb") as out:
        start = time.perf_counter()
        result = subprocess.run(command, stdout=out, stderr=subprocess.PIPE, env=env)
        elapsed = time.perf_counter() - start
    if result.returncode != 0:
        raise CheckFailed("%s ended with %d: %s" % (" ".join(command), result.returncode,
                                                     result.stderr.decode(errors="replace")[-500:]))
    return elapsed


def pairs(text):
    """'key value key value ...' as a dict of texts."""
    words = text.split()
    return dict(zip(words[0::2], words[1::2]))


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


# The system calls the status case counts, as the look-ups make them.
COUNTED_CALLS = ("newfstatat", "statx", "getdents64", "openat", "read", "write", "getcwd")


def system_calls(command, env):
    """strace -c -f of one run: {call: (calls, errors)} and the total, or None where strace is
    missing or may not trace here."""
    if not shutil.which("strace"):
        return None
    with tempfile.NamedTemporaryFile(suffix=".strace") as table:
        result = subprocess.run(["strace", "-c", "-f", "-o", table.name] + command,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        if result.returncode != 0:
            return None
        counts = {}
        for line in read(table.name).splitlines():
            words = line.split()
            # "% time seconds usecs/call calls [errors] syscall", and "100.00 ... total".
            if len(words) >= 5 and words[0].replace(".", "", 1).isdigit():
                errors = int(words[4]) if len(words) == 6 else 0
                counts[words[-1]] = (int(words[3]), errors)
        return counts


def interleaved(name, runs, ours, floor):
    """Runs ours and the floor once untimed, then `runs` times each, alternating which goes first.
    Each callable does one run, checks it and returns its time in seconds."""
    progress("%s: warming up" % name)
    floor()
    ours()
    times = {"ours": [], "floor": []}
    for i in range(runs):
        order = [("ours", ours), ("floor", floor)]
        if i % 2:
            order.reverse()
        for key, step in order:
            times[key].append(step())
        progress("%s: run %d/%d  ours %.3f s  floor %.3f s"
                 % (name, i + 1, runs, times["ours"][-1], times["floor"][-1]))
    return times


class Bench:
    def __init__(self, args):
        self.bin = os.path.abspath(args.bin)
        self.trees = os.path.abspath(args.trees)
        self.runs = args.runs
        self.scratch = os.path.join(self.trees, "scratch")
        os.makedirs(self.scratch, exist_ok=True)
        self.log_dir = os.path.join(self.trees, "log")
        os.makedirs(self.log_dir, exist_ok=True)
        self.env = dict(os.environ)
        self.env["MARELDO_OUTPUT_DIR"] = self.log_dir
        self.env["QT_QPA_PLATFORM"] = "offscreen"
        runtime = os.path.join(self.trees, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env["XDG_RUNTIME_DIR"] = runtime
        self.env["MARELDO_VB6"] = self.tool("vb6-standin")
        self.rows = []
        self.failures = []
        self.calls = []  # (what, {call: (calls, errors)}) of the status case's strace runs
        self.growth = []  # (case, [(times the tree, ours s, floor s)], limit)

    def tool(self, name):
        return os.path.join(self.bin, name)

    def summary(self, tree):
        return json.loads(read(os.path.join(self.trees, tree, "summary.json")))

    def out(self, name):
        return os.path.join(self.scratch, name)

    def window(self, mode, list_path):
        """Runs the window harness; returns its output line as a dict."""
        path = self.out("window-%s.txt" % mode)
        run([self.tool("window_bench"), mode, list_path, "--log",
             os.path.join(self.log_dir, "saida.txt")], path, self.env)
        return pairs(read(path))

    def check_rows(self, fields, summary, what):
        check(int(fields.get("rows", -1)) == summary["projects"],
              "%s: %s rows, %d projects in the list" % (what, fields.get("rows"),
                                                        summary["projects"]))
        for status, count in summary["expected"].items():
            check(int(fields.get(status, 0)) == count,
                  "%s: %s %s rows, %d expected" % (what, fields.get(status, 0), status, count))

    def add(self, case, ours, floor, target, limit):
        """A row of the table: the ratio of the medians against its ceiling (None: a figure
        reported without a target)."""
        ratio = statistics.median(ours) / statistics.median(floor)
        met = None if limit is None else ratio <= limit
        self.rows.append((case, ours, floor, target, ratio, met, True))

    def failed(self, case, target, error):
        progress("%s: FAILED: %s" % (case, error))
        self.failures.append((case, str(error)))
        self.rows.append((case, [], [], target, None, False, True))

    def floor_script(self):
        """What a shell script of the user's would do: one compiler run per project.
        bash SCRIPT COMPILER PROJECTS LOG prints "ok N", N the builds that succeeded."""
        script = self.out("build-floor.sh")
        with open(script, "w", encoding="utf-8") as f:
            f.write('rm -f "$3"\nok=0\nwhile IFS= read -r p; do\n'
                    '    if "$1" /make "$p" /out "$3"; then ok=$((ok + 1)); fi\n'
                    'done < "$2"\necho "ok $ok"\n')
        return script

    def wine_prefix(self):
        """A Wine prefix whose registry holds the generated projects' one type library, so that
        the exact check resolves their references as on a machine with VB6."""
        prefix = os.path.join(self.trees, "wine")
        tlb = os.path.join(prefix, "drive_c", "windows", "system32", "stdole2.tlb")
        os.makedirs(os.path.dirname(tlb), exist_ok=True)
        with open(tlb, "wb") as f:
            f.write(b"MSFT stand-in type library")
        os.utime(tlb, (STDOLE_TIME, STDOLE_TIME))
        os.makedirs(os.path.join(prefix, "dosdevices"), exist_ok=True)
        drive = os.path.join(prefix, "dosdevices", "c:")
        if not os.path.islink(drive):
            os.symlink("../drive_c", drive)
        # Wine's registry text doubles every backslash of keys and values.
        key = r"Software\Classes\TypeLib\%s\2.0\0\win32" % STDOLE_LIBID
        value = r"C:\windows\system32\stdole2.tlb"
        with open(os.path.join(prefix, "system.reg"), "w", encoding="utf-8") as f:
            f.write('WINE REGISTRY Version 2\n\n[%s] %d\n@="%s"\n\n'
                    % (key.replace("\\", "\\\\"), STDOLE_TIME, value.replace("\\", "\\\\")))
        return prefix

    # The cases.

    def case_status(self):
        summary = self.summary("status")
        lst = summary["list"]
        expected = summary["expected"]

        def ours():
            path = self.out("status.txt")
            elapsed = run([self.tool("mareldo-cli"), "status", lst], path, self.env)
            got = collections.Counter(line.split("\t")[0] for line in read(path).splitlines())
            check(dict(got) == {k: v for k, v in expected.items() if v},
                  "mareldo-cli status: %s, expected %s" % (dict(got), expected))
            return elapsed

        def floor():
            path = self.out("floor-status.txt")
            elapsed = run([self.tool("floor_status"), lst], path, self.env)
            fields = pairs(read(path))
            for status, count in expected.items():
                check(int(fields.get(status, -1)) == count,
                      "floor_status: %s %s, expected %d" % (fields.get(status), status, count))
            return elapsed

        times = interleaved("status", self.runs, ours, floor)
        self.add("status, %s projects x %d sources" % (format(summary["projects"], ","),
                                                        summary["sources"]),
                 times["ours"], times["floor"], "<= 1.5x", 1.5)
        progress("status: counting system calls with strace")
        for what, command in (("mareldo-cli status", [self.tool("mareldo-cli"), "status", lst]),
                              ("floor_status", [self.tool("floor_status"), lst])):
            counts = system_calls(command, self.env)
            if counts is None:
                progress("status: strace is not there or may not trace: no counts")
                break
            self.calls.append((what, counts))

    def case_find(self):
        summary = self.summary("files")
        root = summary["root"]

        def found(path):
            return sorted(read(path).splitlines())

        def ours():
            path = self.out("find-ours.txt")
            elapsed = run([self.tool("mareldo-cli"), "find", root], path, self.env)
            check(len(found(path)) == summary["project_files"],
                  "mareldo-cli find: %d project files, %d in the tree"
                  % (len(found(path)), summary["project_files"]))
            return elapsed

        def floor():
            path = self.out("find-floor.txt")
            elapsed = run(["find", root, "-iname", "*.vbp"], path, self.env)
            check(len(found(path)) == summary["project_files"],
                  "find: %d project files, %d in the tree"
                  % (len(found(path)), summary["project_files"]))
            return elapsed

        times = interleaved("find", self.runs, ours, floor)
        check(found(self.out("find-ours.txt")) == found(self.out("find-floor.txt")),
              "mareldo-cli find and find name different files")
        self.add("find, %s files" % format(summary["files"], ","), times["ours"], times["floor"],
                 "<= 1.0x", 1.0)

    def case_open(self):
        summary = self.summary("large")
        lst = summary["list"]
        for mode in ("open", "refresh"):
            cpu = []
            gaps = []

            def ours(mode=mode, cpu=cpu, gaps=gaps):
                fields = self.window(mode, lst)
                self.check_rows(fields, summary, "window %s" % mode)
                cpu.append(float(fields["cpu_ms"]) / 1000)
                gaps.append(float(fields["gap_ms"]))
                return float(fields["ms"]) / 1000

            def floor():
                return run([self.tool("mareldo-cli"), "status", lst],
                           self.out("%s-floor.txt" % mode), self.env)

            times = interleaved(mode, self.runs, ours, floor)
            progress("%s: the window's own processor time, median %.3f s"
                     % (mode, statistics.median(cpu)))
            what = "open list" if mode == "open" else "refresh"
            self.add("%s in the window, %s projects (vs status)"
                     % (what, format(summary["projects"], ",")),
                     times["ours"], times["floor"], "<= 1.5x", 1.5)
            # The longest of every run's longest wait: the target is a ceiling.
            self.rows.append(("%s: longest gap between event-loop turns" % what, gaps, [],
                              "<= 100 ms", max(gaps), max(gaps) <= 100, "ms"))

    def case_build(self):
        summary = self.summary("build")
        lst = summary["list"]
        builds = summary["projects"] - summary["kinds"].get("broken", 0)
        script = self.floor_script()
        floor_log = os.path.join(self.log_dir, "floor-build.txt")

        cpu = []

        def ours():
            fields = self.window("build", lst)
            cpu.append(float(fields["cpu_ms"]) / 1000)
            check(int(fields.get("rows", -1)) == summary["projects"],
                  "Build All: %s rows" % fields.get("rows"))
            check(int(fields.get("ok", 0)) == builds,
                  "Build All: %s built, %d expected" % (fields.get("ok", 0), builds))
            return float(fields["ms"]) / 1000

        def floor():
            path = self.out("build-floor.txt")
            elapsed = run(["bash", script, self.tool("vb6-standin"),
                           os.path.join(self.trees, "build", "projects.txt"), floor_log],
                          path, self.env)
            got = int(pairs(read(path)).get("ok", -1))
            check(got == builds, "the shell loop: %d built, %d expected" % (got, builds))
            return elapsed

        times = interleaved("build", self.runs, ours, floor)
        progress("build: the window's own processor time (the compiler's not included), median "
                 "%.3f s" % statistics.median(cpu))
        self.add("Build All in the window, %d projects (vs shell loop)" % summary["projects"],
                 times["ours"], times["floor"], "<= 1.25x", 1.25)

    def case_jobs(self):
        summary = self.summary("build")
        lst = summary["list"]
        projects = os.path.join(self.trees, "build", "projects.txt")
        halves = []
        for i in range(2):
            halves.append(self.out("jobs-half%d.txt" % i))
            with open(projects, encoding="utf-8") as f, open(halves[i], "w") as half:
                half.writelines(f.readlines()[i::2])
        cost = dict(self.env)
        cost["MARELDO_STANDIN_CPU_MS"] = str(JOBS_CPU_MS)
        first = []

        def build(jobs, env, key):
            """One build of the list; its report and log must match every other run's, whatever
            the number of compilers."""
            log = os.path.join(self.log_dir, "jobs-%s.txt" % key)
            if os.path.exists(log):
                os.remove(log)
            out = self.out("jobs-%s-out.txt" % key)
            with open(out, "wb") as f:
                start = time.perf_counter()
                # Exit code 1: the tree's broken projects fail, as they must.
                result = subprocess.run([self.tool("mareldo-cli"), "build", "--jobs", str(jobs),
                                         "--log", log, lst], stdout=f, stderr=subprocess.PIPE,
                                        env=env)
                elapsed = time.perf_counter() - start
            check(result.returncode in (0, 1), "build --jobs %d ended with %d: %s"
                  % (jobs, result.returncode, result.stderr.decode(errors="replace")[-500:]))
            done = (read(out), read(log), result.returncode)
            if not first:
                first.append(done)
            check(done == first[0], "build --jobs %d: its report or log differs from the first "
                  "run's" % jobs)
            return elapsed

        def loops():
            # What a user's script would do with two compilers: two shell loops side by side.
            started = time.perf_counter()
            children = [subprocess.Popen(["bash", self.floor_script(),
                                          self.tool("vb6-standin"), halves[i],
                                          os.path.join(self.log_dir, "jobs-loop%d.txt" % i)],
                                         stdout=subprocess.DEVNULL, env=self.env)
                        for i in range(2)]
            check(all(child.wait() == 0 for child in children), "a shell loop failed")
            return time.perf_counter() - started

        bare = interleaved("jobs, bare stand-in", self.runs,
                           lambda: build(2, self.env, "bare-2"), loops)
        self.add("Build All --jobs 2, %d projects, bare stand-in (vs two shell loops)"
                 % summary["projects"], bare["ours"], bare["floor"], "<= 1.25x", 1.25)
        busy = interleaved("jobs, %d ms per source" % JOBS_CPU_MS, self.runs,
                           lambda: build(2, cost, "busy-2"), lambda: build(1, cost, "busy-1"))
        self.add("Build All --jobs 2, %d projects, compiler %d ms per source (vs --jobs 1)"
                 % (summary["projects"], JOBS_CPU_MS), busy["ours"], busy["floor"],
                 "<= 0.59x (1.7x faster)", 1 / 1.7)

    def case_memory(self):
        # The largest of the runs: the target is a ceiling.
        for tree, limit in (("memory", 150), ("large", 100)):
            summary = self.summary(tree)
            peaks = []
            progress("memory: opening %d projects, %d times" % (summary["projects"],
                                                                  max(3, self.runs // 2)))
            for _ in range(max(3, self.runs // 2)):
                fields = self.window("memory", summary["list"])
                self.check_rows(fields, summary, "window memory")
                peaks.append(int(fields["peak_kb"]) * 1024 / 1e6)
            self.rows.append(("peak memory, window with %s rows"
                              % format(summary["projects"], ","), peaks, [], "< %d MB" % limit,
                              max(peaks), max(peaks) < limit, "MB"))

    def case_exact(self):
        summary = self.summary("exact")
        lst = summary["list"]
        kinds = collections.Counter(summary["kinds"])
        projects = summary["projects"]
        # Every project builds but those with a missing source; of these, the times call for a
        # rebuild in some (those the plain status leaves unverified).
        broken = kinds["broken"]
        broken_stale = summary["expected"]["nao_verificado"] - kinds["never"]
        built = projects - broken
        # The exact check takes a missing source for a reason whatever the times say.
        expected = {
            "first": ({"nao_prec_compilar": kinds["current"], "compilavel": kinds["stale"],
                       "nao_verificado": kinds["never"] + broken}, summary["expected"]),
            "built": ({"nao_prec_compilar": built, "nao_verificado": broken},
                      {"nao_prec_compilar": projects - broken_stale,
                       "nao_verificado": broken_stale}),
            "touched": ({"nao_prec_compilar": built, "nao_verificado": broken},
                        {"compilavel": built, "nao_verificado": broken}),
        }
        env = dict(self.env)
        env["WINEPREFIX"] = self.wine_prefix()
        state = self.out("exact.state")
        built_state = self.out("exact-built.state")

        def statuses(path):
            counts = collections.Counter(line.split("\t")[0] for line in read(path).splitlines())
            return dict(counts)

        def timed(step, state_before):
            """Times status --exact against status at this step. Ours starts from the state
            `state_before` (None: no state file), put back before each run: a run that finds
            files under new times writes those times into the state."""
            ours_expected, floor_expected = expected[step]

            def ours():
                if os.path.exists(state):
                    os.remove(state)
                if state_before:
                    shutil.copyfile(state_before, state)
                path = self.out("exact-%s.txt" % step)
                elapsed = run([self.tool("mareldo-cli"), "status", "--exact", "--state", state,
                               lst], path, env)
                got = statuses(path)
                check(got == {k: v for k, v in ours_expected.items() if v},
                      "status --exact (%s): %s, expected %s" % (step, got, ours_expected))
                return elapsed

            def floor():
                path = self.out("exact-%s-floor.txt" % step)
                elapsed = run([self.tool("mareldo-cli"), "status", lst], path, env)
                got = statuses(path)
                check(got == {k: v for k, v in floor_expected.items() if v},
                      "status (%s): %s, expected %s" % (step, got, floor_expected))
                return elapsed

            return interleaved("exact, %s" % step, self.runs, ours, floor)

        name = "status --exact, %s projects x %d sources" % (format(projects, ","),
                                                             summary["sources"])
        first = timed("first", None)
        self.add("%s: first run, no state (vs status)" % name, first["ours"], first["floor"],
                 "reported", None)

        progress("exact: build --exact --jobs 2 of %d projects" % projects)
        out = self.out("exact-build.txt")
        with open(out, "wb") as f:
            # Exit code 1: the tree's broken projects fail, as they must.
            result = subprocess.run([self.tool("mareldo-cli"), "build", "--exact", "--state",
                                     state, "--jobs", "2", "--log",
                                     os.path.join(self.log_dir, "exact-build.txt"), lst],
                                    stdout=f, stderr=subprocess.PIPE, env=env)
        check(result.returncode in (0, 1), "build --exact ended with %d: %s"
              % (result.returncode, result.stderr.decode(errors="replace")[-500:]))
        ok = sum(line.startswith("ok\t") for line in read(out).splitlines())
        check(ok == built, "build --exact: %d built, %d expected" % (ok, built))
        check(os.path.exists(state), "build --exact wrote no state file")
        shutil.copyfile(state, built_state)
        progress("exact: the state file holds %.1f MB" % (os.path.getsize(state) / 1e6))
        current = timed("built", built_state)

        # What a branch switch does: every source written again with the same bytes.
        now = time.time_ns()
        sources = (".bas", ".cls", ".frm", ".frx")
        for folder, _, files in os.walk(os.path.join(self.trees, "exact", "sistemas")):
            for file in files:
                if file.lower().endswith(sources):
                    os.utime(os.path.join(folder, file), ns=(now, now))
        touched = timed("touched", built_state)

        self.add("%s: state present, nothing changed (vs status)" % name, current["ours"],
                 current["floor"], "<= 1.3x", 1.3)
        self.add("%s: every source touched, content unchanged (vs status)" % name,
                 touched["ours"], touched["floor"], "reported", None)

    def case_growth(self):
        """status (and its floor) and find on trees of 1, 2, 4 and 8 times a size: the time at 8
        times over the time at 1 time, over 8, must not pass linear by more than 10%. Below
        linear is the start-up's fixed cost, which the floors show too."""
        for case, tree_names, command_of, floor_of in (
                ("status", ["growth-status-%d" % k for k in GROWTH],
                 lambda summary: [self.tool("mareldo-cli"), "status", summary["list"]],
                 lambda summary: [self.tool("floor_status"), summary["list"]]),
                ("find", ["growth-files-%d" % k for k in GROWTH],
                 lambda summary: [self.tool("mareldo-cli"), "find", summary["root"]],
                 lambda summary: ["find", summary["root"], "-iname", "*.vbp"])):
            points = []
            for times_tree, tree in zip(GROWTH, tree_names):
                summary = self.summary(tree)

                def checked(command, name, summary=summary):
                    """One run; its output must name every project (status: a line each, the
                    floor: its counts; find: each project file)."""
                    path = self.out(name)
                    elapsed = run(command, path, self.env)
                    text = read(path)
                    if "project_files" in summary:
                        got = len(text.splitlines())
                        want = summary["project_files"]
                    elif text.startswith("projects "):
                        got = int(pairs(text)["projects"])
                        want = summary["projects"]
                    else:
                        got = len(text.splitlines())
                        want = summary["projects"]
                    check(got == want, "%s: %d, %d expected" % (" ".join(command[:2]), got, want))
                    return elapsed

                times = interleaved("growth, %s x%d" % (case, times_tree), self.runs,
                                    lambda: checked(command_of(summary), "growth.txt"),
                                    lambda: checked(floor_of(summary), "growth-floor.txt"))
                points.append((times_tree, statistics.median(times["ours"]),
                               statistics.median(times["floor"])))
            self.growth.append((case, points))
            first, last = points[0], points[-1]
            scale = last[0] / first[0]
            for side, index in (("ours", 1), ("floor", 2)):
                linear = last[index] / first[index] / scale
                met = None if side == "floor" else linear <= 1.10
                self.rows.append(("growth of %s, %s: x%d over x%d, against linear"
                                  % (case, side, last[0], first[0]), [linear], [],
                                  "<= 1.1x" if side == "ours" else "reported", linear, met, "x"))

    def table(self):
        header = ("case", "ours", "floor", "ours/floor", "target", "result")
        lines = []
        for case, ours, floor, target, value, met, ratio in self.rows:
            if value is None:
                lines.append((case, "-", "-", "-", target, "FAIL"))
            elif ratio is True:
                lines.append((case, "%.3f s" % statistics.median(ours),
                              "%.3f s" % statistics.median(floor), "%.2fx" % value, target,
                              "-" if met is None else "PASS" if met else "MISS"))
            else:
                shown = "%.2fx" % value if ratio == "x" else "%.1f %s" % (value, ratio)
                lines.append((case, shown, "-", "-", target,
                              "-" if met is None else "PASS" if met else "MISS"))
        widths = [max(len(row[i]) for row in [header] + lines) for i in range(len(header))]
        fmt = "  ".join("%%-%ds" % w for w in widths)
        print(fmt % header)
        print(fmt % tuple("-" * w for w in widths))
        for row in lines:
            print(fmt % row)
        print("times are medians of %d runs each, ours and the floor interleaved; peak memory and "
              "gaps are the largest of their runs" % self.runs)
        for case, points in self.growth:
            print("growth of %s: %s" % (case, "  ".join(
                "x%d ours %.3f s floor %.3f s" % point for point in points)))
        if self.calls:
            print()
            names = [name for name in COUNTED_CALLS
                     if any(name in counts for _, counts in self.calls)] + ["total"]
            header = ["system call"] + [what for what, _ in self.calls]
            body = [[name] + ["%d%s" % (counts.get(name, (0, 0))[0],
                                        " (%d failing)" % counts[name][1]
                                        if counts.get(name, (0, 0))[1] else "")
                              for _, counts in self.calls] for name in names]
            widths = [max(len(row[i]) for row in [header] + body) for i in range(len(header))]
            fmt = "  ".join("%%-%ds" % w for w in widths)
            print("strace -c -f of one status run:")
            print(fmt % tuple(header))
            for row in body:
                print(fmt % tuple(row))
        for case, error in self.failures:
            print("FAILED %s: %s" % (case, error))
        return all(row[5] is not False for row in self.rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="the folder of the built programs")
    parser.add_argument("--trees", required=True, help="the folder gen_tree.py wrote into")
    parser.add_argument("--runs", type=int, default=5, help="timed runs of each side (5)")
    parser.add_argument("--checks-only", action="store_true",
                        help="judge each case on its checks alone, not its target")
    parser.add_argument("--only", nargs="*", default=[],
                        help="cases to run: status find open build jobs memory exact growth (all)")
    args = parser.parse_args()
    if args.runs < 1:
        sys.exit("measure.py: --runs must be at least 1")
    bench = Bench(args)
    cases = [("status", "<= 1.5x", bench.case_status), ("find", "<= 1.5x", bench.case_find),
             ("open", "<= 2x", bench.case_open), ("build", "<= 1.25x", bench.case_build),
             ("jobs", ">= 1.7x faster", bench.case_jobs),
             ("memory", "< 150 MB", bench.case_memory),
             ("exact", "<= 1.3x", bench.case_exact),
             ("growth", "<= 1.1x", bench.case_growth)]
    for name, target, case in cases:
        if args.only and name not in args.only:
            continue
        try:
            case()
        except (CheckFailed, OSError, ValueError, KeyError) as error:
            bench.failed(name, target, error)
    met = bench.table()
    if args.checks_only:
        return 1 if bench.failures else 0
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
