"""A Ctrl-C ends a simulation at once with KeyboardInterrupt, the child ended too,
whether the signal reached the interpreter alone or its whole process group, in
simulate() and in a sweep that simulates; simulate() waits for its child with the
interpreter's lock released, so that other threads run meanwhile. The simulator is a
stand-in whose runs never finish."""

import os
import signal
import subprocess
import sys
import time

import pytest

STAND_IN = os.environ.get("RECTIFIER_STAND_IN_NGSPICE", "")

SCRIPT = """
import sys, threading, time
import rectifier
design = rectifier.design("bridge", 12, 1, "SHL", 5)
counted = [0]
def count():
    while True:
        counted[0] += 1
        time.sleep(0.001)
threading.Thread(target=count, daemon=True).start()
print("ready", flush=True)
try:
    if sys.argv[1] == "simulate":
        rectifier.simulate(design)
    else:
        rectifier.sweep("bridge", 12, 1, "SHL", 5, simulate=True)
    print("no interrupt")
except KeyboardInterrupt:
    print(f"interrupted, counted {counted[0]}")
"""


@pytest.mark.skipif(not STAND_IN, reason="no stand-in simulator library in this build")
@pytest.mark.parametrize("call", ["simulate", "sweep"])
@pytest.mark.parametrize("target", ["interpreter", "group"])
def test_a_ctrl_c_ends_the_simulation_at_once(target, call):
    environment = dict(os.environ, RECTIFIER_NGSPICE_LIBRARY=STAND_IN, RECTIFIER_STAND_IN_HANG="U0 = 12 V")
    child = subprocess.Popen([sys.executable, "-c", SCRIPT, call], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, env=environment, start_new_session=True)
    assert child.stdout.readline() == "ready\n"
    time.sleep(0.5)  # the simulation under way
    sent = time.monotonic()
    if target == "group":
        os.killpg(child.pid, signal.SIGINT)
    else:
        os.kill(child.pid, signal.SIGINT)
    output, errors = child.communicate(timeout=60)
    took = time.monotonic() - sent
    assert child.returncode == 0, errors
    words = output.split()
    assert words[0] == "interrupted,", output + errors
    assert took < 0.5  # about a tenth of a second; the simulation would take 200 s
    if call == "simulate":
        assert int(words[2]) > 50  # the other thread ran while the simulation was waited for
