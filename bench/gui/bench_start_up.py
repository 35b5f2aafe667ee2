#!/usr/bin/python3
"""Program start to first paint, and peak memory, against an empty Qt main window.

Usage: /usr/bin/python3 bench/gui/bench_start_up.py [build folder] [--runs N] [--compare PROGRAM]

Starts the program (build/program/quarnel) and the empty main window
(build/bench/empty_main_window) in turn, N times each (default 21), as
processes under the same X server: Xvfb through xvfb-run when no DISPLAY is
set. The probe build/bench/libquarnel_first_paint_probe.so is preloaded into
both: when the widgets of the main window have been painted for the first time
it writes the monotonic clock to a file and ends the process. The time from
just before the start of the process to that moment, and the peak resident
memory of the process (getrusage of the child), are taken for every run; the
medians and the program's ratios to the empty window are printed, with the load
average. --compare adds another build of the program (an earlier one, for a
before and after in one run) to the same rotation.

Each start waits --pause seconds (default 0.5) after the one before: an X
server whose last client has left resets itself (tens of milliseconds of its
time on this kind of machine), and a program started at once would wait for
that reset at its connection, a cost that belongs to the program before it.
What a program causes itself, a reset included, still counts for it.
Both programs start with the same environment and no arguments. Not run by the tests.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(program, probe, stamp_file):
    env = dict(os.environ)
    env["LD_PRELOAD"] = probe
    env["QUARNEL_FIRST_PAINT_FILE"] = stamp_file
    if os.path.exists(stamp_file):
        os.remove(stamp_file)
    start = time.monotonic_ns()
    child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0 or not os.path.exists(stamp_file):
        sys.exit("%s did not report its first paint (exit status %d)" % (program, child.returncode))
    with open(stamp_file) as f:
        painted = int(f.read())
    return (painted - start) / 1e6, usage.ru_maxrss / 1024.0


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(root, "build"))
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--compare", help="another build of the program, measured in the same rotation")
    parser.add_argument("--pause", type=float, default=0.5, help="seconds between the end of one start and the next")
    args = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        xvfb = shutil.which("xvfb-run")
        if not xvfb:
            sys.exit("no DISPLAY and no xvfb-run")
        os.execv(xvfb, [xvfb, "-a", "-s", "-screen 0 1920x1080x24", sys.executable] + sys.argv)
    env_platform = os.environ.get("QT_QPA_PLATFORM")
    if env_platform and env_platform != "xcb":
        sys.exit("QT_QPA_PLATFORM is %s; the benchmark measures on the X server" % env_platform)

    build = os.path.abspath(args.build)
    probe = os.path.join(build, "bench", "libquarnel_first_paint_probe.so")
    programs = [("empty main window", os.path.join(build, "bench", "empty_main_window")),
                ("quarnel", os.path.join(build, "program", "quarnel"))]
    if args.compare:
        programs.append(("compared build", os.path.abspath(args.compare)))
    for _, path in programs + [("probe", probe)]:
        if not os.path.exists(path):
            sys.exit("missing %s: build the targets quarnel, empty_main_window and quarnel_first_paint_probe" % path)

    times = {name: [] for name, _ in programs}
    memory = {name: [] for name, _ in programs}
    with tempfile.TemporaryDirectory() as folder:
        stamp_file = os.path.join(folder, "first_paint")
        for name, path in programs:   # one start each to warm the file cache, not counted
            run_once(path, probe, stamp_file)
            time.sleep(args.pause)
        for _ in range(args.runs):
            for name, path in programs:
                time.sleep(args.pause)
                ms, mb = run_once(path, probe, stamp_file)
                times[name].append(ms)
                memory[name].append(mb)

    floor = programs[0][0]
    floor_ms = statistics.median(times[floor])
    floor_mb = statistics.median(memory[floor])
    print("load average %.2f %.2f %.2f; %d runs each, medians" % (os.getloadavg() + (args.runs,)))
    print("%-20s %16s %10s %16s %10s" % ("", "to first paint", "ratio", "peak memory", "ratio"))
    for name, _ in programs:
        ms = statistics.median(times[name])
        mb = statistics.median(memory[name])
        print("%-20s %13.1f ms %10.2f %13.1f MB %10.2f" % (name, ms, ms / floor_ms, mb, mb / floor_mb))


if __name__ == "__main__":
    main()
