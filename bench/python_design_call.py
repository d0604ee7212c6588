#!/usr/bin/python3
"""Microseconds a call of rectifier.design() takes, one design of no load points, beside
the same call into a baseline build of the module (another module folder), each
measured in a process of its own in one run: the median of several runs of many calls,
then their ratio, in bench/run's columns. Without a baseline the figure stands alone.

    bench/python_design_call.py MODULE_DIRECTORY [BASELINE_MODULE_DIRECTORY]
"""

import statistics
import subprocess
import sys
import time

RUNS = 7
CALLS = 20000


def microseconds_per_call(module_directory):
    sys.path.insert(0, module_directory)
    import rectifier
    rectifier.design("bridge", 12, 1, "SHL", 5)  # whatever the first call builds, built
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        for _ in range(CALLS):
            rectifier.design("bridge", 12, 1, "SHL", 5)
        times.append((time.perf_counter() - start) / CALLS * 1e6)
    return statistics.median(times)


def measured(module_directory):
    done = subprocess.run([sys.executable, __file__, "--measure", module_directory], capture_output=True, text=True,
                          check=True)
    return float(done.stdout)


def main(arguments):
    if arguments[0] == "--measure":
        print(microseconds_per_call(arguments[1]))
        return
    value = measured(arguments[0])
    if len(arguments) > 1:
        baseline = measured(arguments[1])
        print(f"{'python design() (us/call)':<34} {value:10.3f} {baseline:10.3f} {value / baseline:8.2f}"
              "  us a call: this module / the baseline module")
    else:
        print(f"{'python design() (us/call)':<34} {value:10.3f}")


if __name__ == "__main__":
    main(sys.argv[1:])
