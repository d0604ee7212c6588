"""simulate() waits for its child with the interpreter's lock released: other threads
run meanwhile, and a Ctrl-C ends the simulation at once with KeyboardInterrupt, the
child ended too, whether the signal reached the interpreter alone or its whole
process group. The simulator is a stand-in whose runs never finish."""

import os
import subprocess
import sys

import pytest

STAND_IN = os.environ.get("RECTIFIER_STAND_IN_NGSPICE", "")

SCRIPT = """
import os, signal, sys, threading, time
import rectifier
design = rectifier.design("bridge", 12, 1, "SHL", 5)
counted = [0]
def count():
    while True:
        counted[0] += 1
        time.sleep(0.001)
threading.Thread(target=count, daemon=True).start()
def interrupt():
    time.sleep(0.5)
    os.kill(0 if sys.argv[1] == "group" else os.getpid(), signal.SIGINT)
threading.Thread(target=interrupt, daemon=True).start()
start = time.monotonic()
try:
    rectifier.simulate(design)
    print("no interrupt")
except KeyboardInterrupt:
    print(f"interrupted {time.monotonic() - start - 0.5:.3f} counted {counted[0]}")
"""


@pytest.mark.skipif(not STAND_IN, reason="no stand-in simulator library in this build")
@pytest.mark.parametrize("target", ["interpreter", "group"])
def test_a_ctrl_c_ends_the_simulation_at_once(target):
    environment = dict(os.environ, RECTIFIER_NGSPICE_LIBRARY=STAND_IN, RECTIFIER_STAND_IN_HANG="U0 = 12 V")
    done = subprocess.run([sys.executable, "-c", SCRIPT, target], capture_output=True, text=True, timeout=60,
                          env=environment, start_new_session=True)
    assert done.returncode == 0, done.stderr
    words = done.stdout.split()
    assert words[0] == "interrupted", done.stdout + done.stderr
    assert float(words[1]) < 0.5  # about a tenth of a second; the simulation would take 200 s
    assert int(words[3]) > 50  # the other thread ran while the simulation was waited for
