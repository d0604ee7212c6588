"""The module in an interpreter started with standard input, output or error closed,
each alone and together: its simulations still answer, and its designs are those of
an interpreter with every stream open (no pipe of its own takes a closed stream's
number)."""

import itertools
import json
import os
import subprocess
import sys

import pytest

SCRIPT = """
import json, sys, rectifier
design = rectifier.design("bridge", 12, 1, "SHL", 5, load=[0, 1])
try:
    simulated = rectifier.simulate(design)
except RuntimeError as failure:
    simulated = str(failure)
with open(sys.argv[1], "w") as out:
    json.dump([design, simulated], out)
"""


def run_closed(closed, path):
    def close_streams():
        for fd in closed:
            os.close(fd)
    done = subprocess.run([sys.executable, "-c", SCRIPT, str(path)], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=close_streams, timeout=60)
    assert done.returncode == 0, done.stderr
    return json.loads(path.read_text())


CLOSED = [c for n in (1, 2, 3) for c in itertools.combinations((0, 1, 2), n)]


@pytest.mark.parametrize("closed", CLOSED, ids=lambda c: "closed" + "".join(map(str, c)))
def test_closed_standard_streams_change_nothing(tmp_path, closed):
    expected = run_closed((), tmp_path / "open.json")
    assert run_closed(closed, tmp_path / "closed.json") == expected
