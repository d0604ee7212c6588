"""A sweep of 100,000 designs holds its results and little more: the peak memory of
the process grows by about the size of the list it returns, and by nothing like a
second copy of the sweep."""

import json
import os
import subprocess
import sys

import pytest

# Four circuits, 250 voltages and 100 ripples: 100,000 designs, each a dict of its
# figures; and every tenth voltage of it, whose designs tracemalloc sizes (a tenth of
# the time; a design's dict is of much the same size all over the sweep).
SWEEP = ("1,2,3,4", "1:250:1", 1, "SHL", "1:100:1")
SAMPLE = ("1,2,3,4", "1:250:10", 1, "SHL", "1:100:1")

CHILD = f"""
import json, resource, tracemalloc
import rectifier

def peak():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024

rectifier.sweep(*{SAMPLE!r}[:1], 12, 1, "SHL", 5)
before = peak()
designs = rectifier.sweep(*{SWEEP!r})
growth = peak() - before
count = len(designs)
del designs
tracemalloc.start()
sample = rectifier.sweep(*{SAMPLE!r})
held = tracemalloc.get_traced_memory()[0] * count / len(sample)
print(json.dumps({{"count": count, "growth": growth, "held": held}}))
"""


@pytest.mark.skipif("asan" in os.environ.get("LD_PRELOAD", ""),
                    reason="AddressSanitizer keeps freed memory and shadows all of it")
def test_a_long_sweep_holds_no_more_than_its_results():
    done = subprocess.run([sys.executable, "-c", CHILD], capture_output=True, text=True, timeout=120, check=True)
    figures = json.loads(done.stdout)
    assert figures["count"] == 100_000
    # The interpreter's arenas and the allocator's slack on top of the objects.
    assert figures["growth"] <= 1.2 * figures["held"] + 8 * 2**20, figures


COLUMNS_CHILD = f"""
import json, tracemalloc
import rectifier

rectifier.sweep(*{SAMPLE!r}[:1], 12, 1, "SHL", 5, columns=True)
tracemalloc.start()
columns = rectifier.sweep(*{SWEEP!r}, columns=True)
held, peak = tracemalloc.get_traced_memory()
print(json.dumps({{"count": len(columns["voltage"]), "held": held, "peak": peak}}))
"""


@pytest.mark.skipif("asan" in os.environ.get("LD_PRELOAD", ""),
                    reason="AddressSanitizer keeps freed memory and shadows all of it")
def test_the_columns_of_a_long_sweep_hold_a_tenth_of_its_dicts():
    pytest.importorskip("numpy")
    done = subprocess.run([sys.executable, "-c", COLUMNS_CHILD], capture_output=True, text=True, timeout=120,
                          check=True)
    figures = json.loads(done.stdout)
    assert figures["count"] == 100_000
    # 51 float32 columns and five of objects (circuit, core, the winding resistance's
    # source, whether the transformer delivers, error): some 24.4 MB, and the lists those
    # five are gathered in on the way.
    assert figures["held"] < 25 * 2**20 and figures["peak"] < 29 * 2**20, figures
