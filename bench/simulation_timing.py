#!/usr/bin/python3
"""Milliseconds per design of --simulate and of --refine, each beside ngspice -b running
the same design's netlist file (its fixed 100 cycles at 1,000 steps), all measured here
in one run on one core (-j 1): the median of several runs each, in bench/run's columns.
Then a sweep of the six designs in one call, one process at a time and one per core.

    bench/simulation_timing.py PROGRAM
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 9
DESIGNS = [("half-wave", "12", "1"), ("centre-tap", "12", "1"), ("bridge", "12", "1"), ("doubler", "12", "1"),
           ("bridge", "5", "2"), ("doubler", "300", "0.1")]


def median_ms(command):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return 1000 * statistics.median(times)


def design(program, circuit, voltage, current, *more):
    return [program, "design", "-c", circuit, "-U", voltage, "-I", current, "-k", "SHL", "-p", "5", *more]


def row(name, value, baseline, unit):
    print(f"{name:<34} {value:10.3f} {baseline:10.3f} {value / baseline:8.2f}  {unit}")


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        for circuit, voltage, current in DESIGNS:
            netlist = os.path.join(folder, "design.cir")
            subprocess.run(design(program, circuit, voltage, current, "--spice", netlist), check=True,
                           stdout=subprocess.DEVNULL)
            batch = median_ms(["ngspice", "-b", netlist])
            name = f"{circuit} {voltage} V {current} A"
            row(f"simulate {name}", median_ms(design(program, circuit, voltage, current, "--simulate", "-j", "1")),
                batch, "ms a design: --simulate / ngspice -b")
            row(f"refine {name}", median_ms(design(program, circuit, voltage, current, "--refine", "-j", "1")),
                batch, "ms a design: --refine / ngspice -b")
    sweep = [program, "design", "-c", "1,2,3,4", "-U", "12,24,48", "-I", "0.5,1,2", "-k", "SHL", "-p", "5",
             "--simulate"]
    count = 4 * 9
    one = median_ms(sweep + ["-j", "1"]) / count
    every = median_ms(sweep) / count
    row(f"sweep of {count} simulated designs", every, one, f"ms a design: -j {os.cpu_count()} / -j 1")


main()
