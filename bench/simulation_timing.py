#!/usr/bin/python3
"""Milliseconds per design of --simulate and of --refine, each beside ngspice -b running
the same design's netlist file (its fixed 100 cycles at 1,000 steps), all measured here
in one run on one core (-j 1), the commands interleaved: the median of several runs
each, in bench/run's columns. With a baseline program (an older build), its rows follow
each of this one's, beside ngspice -b on its own netlist (where it knows the circuit).
Then a sweep of designs in one call, one process at a time and one per core.

    bench/simulation_timing.py PROGRAM [BASELINE-PROGRAM]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 9
DESIGNS = [("half-wave", "12", "1"), ("centre-tap", "12", "1"), ("bridge", "12", "1"), ("doubler", "12", "1"),
           ("bridge", "5", "2"), ("doubler", "300", "0.1"), ("dual", "12", "1")]


def medians_ms(commands):
    """The median wall time of each command, the commands run in turn RUNS times."""
    times = [[] for _ in commands]
    for _ in range(RUNS):
        for index, command in enumerate(commands):
            start = time.perf_counter()
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times[index].append(time.perf_counter() - start)
    return [1000 * statistics.median(each) for each in times]


def design(program, circuit, voltage, current, *more):
    return [program, "design", "-c", circuit, "-U", voltage, "-I", current, "-k", "SHL", "-p", "5", *more]


def row(name, value, baseline, unit):
    print(f"{name:<34} {value:10.3f} {baseline:10.3f} {value / baseline:8.2f}  {unit}")


def main():
    programs = [("", sys.argv[1])] + ([("  baseline build", sys.argv[2])] if len(sys.argv) > 2 else [])
    with tempfile.TemporaryDirectory() as folder:
        for circuit, voltage, current in DESIGNS:
            commands = []
            # An older build may not know the circuit: its rows are left out.
            present = []
            for index, (label, program) in enumerate(programs):
                netlist = os.path.join(folder, f"design{index}.cir")
                written = subprocess.run(design(program, circuit, voltage, current, "--spice", netlist),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if written.returncode != 0 and index == 0:
                    written.check_returncode()
                if written.returncode != 0:
                    continue
                present.append(label)
                commands += [["ngspice", "-b", netlist],
                             design(program, circuit, voltage, current, "--simulate", "-j", "1"),
                             design(program, circuit, voltage, current, "--refine", "-j", "1")]
            times = medians_ms(commands)
            name = f"{circuit} {voltage} V {current} A"
            for kind, column in (("simulate", 1), ("refine", 2)):
                for index, label in enumerate(present):
                    batch = times[3 * index]
                    row(label or f"{kind} {name}", times[3 * index + column], batch,
                        f"ms a design: --{kind} / ngspice -b")
    program = programs[0][1]
    sweep = [program, "design", "-c", "1,2,3,4", "-U", "12,24,48", "-I", "0.5,1,2", "-k", "SHL", "-p", "5",
             "--simulate"]
    count = 4 * 9
    one, every = medians_ms([sweep + ["-j", "1"], sweep])
    row(f"sweep of {count} simulated designs", every / count, one / count, f"ms a design: -j {os.cpu_count()} / -j 1")


main()
