#!/usr/bin/python3
"""Designs per second through the Python module's rectifier.sweep, beside the command
line writing the same 10,000 designs (16 load points each) as JSON to /dev/null, both
measured here in one run: the median of several runs each, then their ratio, in
bench/run's columns.

    bench/python_sweep.py MODULE_DIRECTORY PROGRAM
"""

import os
import statistics
import subprocess
import sys
import time

RUNS = 7
SWEEP = {"circuit": "1,2,3,4", "core": "ШЛ", "voltage": "10:250:10", "current": "1", "ripple": "1:100:1",
         "load": "0,0.1:1.5:0.1"}
DESIGNS = 10000


def median_seconds(run):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main(module_directory, program):
    sys.path.insert(0, module_directory)
    import rectifier

    def through_module():
        assert len(rectifier.sweep(**SWEEP)) == DESIGNS

    arguments = [program, "design", *(text for option, value in SWEEP.items() for text in (f"--{option}", value)),
                 "-o", "json"]

    def through_command_line():
        with open(os.devnull, "wb") as sink:
            subprocess.run(arguments, stdout=sink, check=True)

    module = DESIGNS / median_seconds(through_module)
    command_line = DESIGNS / median_seconds(through_command_line)
    print(f"{'python sweep (designs/s)':<34} {module:10.0f} {command_line:10.0f} {module / command_line:8.2f}"
          "  designs/s: rectifier.sweep / rectifier design -o json")


if __name__ == "__main__":
    main(*sys.argv[1:])
