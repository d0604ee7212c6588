#!/usr/bin/python3
"""The tolerance study's Monte Carlo throughput, in bench/run's columns:

- closed-form samples per second of `rectifier tolerance --samples 1000000 -j 1` (one
  core) beside the same at 100,000 samples, so that a fixed cost would show;
- the peak resident size of those two runs, 10^6 beside 10^5 samples (flat in N);
- with ngspice: the milliseconds of a simulated sample (`--simulate -j 1`) beside those of
  `design --simulate` of the nominal design, and the peak resident size of a simulated
  study of 2,000 samples beside 200 at one job per processor (flat in N);
- with the module and Dask: samples per second of rectifier.monte_carlo on a Dask
  LocalCluster of 2 worker processes and of one per processor, beside the module's
  default process pool of as many workers.

    bench/tolerance_timing.py PROGRAM [MODULE_DIRECTORY]
"""

import concurrent.futures
import os
import statistics
import subprocess
import sys
import time

DESIGN = ["-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5"]
STUDY = ["--capacitor-tolerance=-20/+50", "--diode-drop-range", "0.6:1.1", "--load-range", "0.8:1.2",
         "--distribution", "normal", "--limit", "trough_voltage>=10.5", "-o", "json"]
RUNS = 3


def command_run(program, samples):
    """Seconds and the peak resident size in MiB of one study on one core. The size is GNU
    time's, of the program alone (a child's own count would start from the interpreter's
    pages that it was forked with)."""
    return timed([program, "tolerance", *DESIGN, *STUDY, "--samples", str(samples), "-j", "1"])


def timed(arguments):
    """Seconds (the median of RUNS) and the peak resident size in MiB of a run of the program."""
    times = []
    peak = 0
    timer = ["/usr/bin/time", "-f", "%M"] if os.access("/usr/bin/time", os.X_OK) else []
    for _ in range(RUNS):
        start = time.perf_counter()
        done = subprocess.run([*timer, *arguments], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
        times.append(time.perf_counter() - start)
        if timer:
            peak = max(peak, int(done.stderr.split()[-1]) / 1024)
    return statistics.median(times), peak


def simulated_samples(program):
    if subprocess.run([program, "design", *DESIGN, "--simulate"], stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode != 0:
        print("ngspice cannot run here: no simulated samples")
        return
    design_seconds, _ = timed([program, "design", *DESIGN, "--simulate", "-j", "1"])
    samples = 64
    study_seconds, _ = timed([program, "tolerance", *DESIGN, *STUDY, "--simulate", "--samples", str(samples),
                              "-j", "1"])
    row("simulated sample -j 1 (ms)", 1000 * study_seconds / samples, 1000 * design_seconds,
        "ms: a simulated sample / design --simulate of the nominal design")
    _, small_peak = timed([program, "tolerance", *DESIGN, *STUDY, "--simulate", "--samples", "200"])
    _, large_peak = timed([program, "tolerance", *DESIGN, *STUDY, "--simulate", "--samples", "2000"])
    row("simulated study peak RSS (MiB)", large_peak, small_peak, "MiB: 2,000 simulated samples / 200")


def row(name, value, baseline, unit):
    print(f"{name:<34} {value:10.3f} {baseline:10.3f} {value / baseline:8.2f}  {unit}")


def module_throughput(module_directory):
    sys.path.insert(0, module_directory)
    import rectifier
    try:
        import distributed
    except ImportError:
        print("Dask (python3-distributed) is not installed: no LocalCluster figures")
        return
    args = ("bridge", 12, 1, "SHL", 5)
    study = dict(capacitor_tolerance=(20, 50), diode_drop_range=(0.6, 1.1), load_range=(0.8, 1.2),
                 distribution="normal", limit="trough_voltage>=10.5", samples=2_000_000, seed=1)

    def rate(executor):
        rectifier.monte_carlo(*args, executor=executor, **{**study, "samples": 40960})  # warm the workers
        start = time.perf_counter()
        rectifier.monte_carlo(*args, executor=executor, **study)
        return study["samples"] / (time.perf_counter() - start) / 1e6

    for workers in sorted({2, os.cpu_count()}):
        with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                      dashboard_address=None, silence_logs=50) as cluster, \
                distributed.Client(cluster) as client:
            dask = rate(client)
        with concurrent.futures.ProcessPoolExecutor(workers) as pool:
            local = rate(pool)
        row(f"dask LocalCluster {workers} (Msamples/s)", dask, local,
            f"10^6 samples/s: Dask LocalCluster of {workers} processes / a process pool of {workers}")


def main(program, module_directory=None):
    small_seconds, small_peak = command_run(program, 100_000)
    large_seconds, large_peak = command_run(program, 1_000_000)
    row("tolerance 1e6 samples -j 1 (Ms/s)", 1.0 / large_seconds, 0.1 / small_seconds,
        "10^6 closed-form samples/s on one core: 10^6 samples / 10^5")
    row("tolerance peak RSS (MiB)", large_peak, small_peak, "MiB: 10^6 samples / 10^5")
    simulated_samples(program)
    if module_directory:
        module_throughput(module_directory)


if __name__ == "__main__":
    main(*sys.argv[1:])
