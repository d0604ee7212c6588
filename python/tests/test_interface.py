"""What a Python user reads: the docstrings, the stub's types, the version, and the
interpreter's own state (the garbage collector) as it was after a sweep."""

import ast
import gc
import os
import pathlib
import signal

import pytest

import rectifier

FUNCTIONS = ["design", "sweep", "plot_svg", "netlist", "simulate", "tolerance", "monte_carlo", "monte_carlo_samples"]


def stub():
    return ast.parse(pathlib.Path(rectifier.__file__).with_name("rectifier.pyi").read_text())


def test_every_function_is_documented_and_in_the_stub():
    stubbed = {node.name: node for node in stub().body if isinstance(node, ast.FunctionDef)}
    assert sorted(stubbed) == sorted(FUNCTIONS)
    for name in FUNCTIONS:
        doc = getattr(rectifier, name).__doc__
        assert doc.startswith(name + "("), name
    assert rectifier.__doc__


def test_the_stubs_keywords_are_the_modules():
    for node in stub().body:
        if isinstance(node, ast.FunctionDef) and node.name in ("design", "sweep"):
            description, keywords = getattr(rectifier, node.name).__doc__.split("Keywords")
            for argument in node.args.args + node.args.kwonlyargs:
                # An option's keyword in the list, or the function's own in its description.
                assert f"    {argument.arg}" in keywords or f"{argument.arg}=True" in description, argument.arg


def test_the_bench_keywords_of_the_stub_are_documented():
    for node in stub().body:
        if isinstance(node, ast.FunctionDef) and node.name in ("netlist", "simulate"):
            documented = getattr(rectifier, node.name).__doc__
            for argument in node.args.kwonlyargs:
                assert f"    {argument.arg}: " in documented, argument.arg


def test_the_version_is_the_projects():
    assert rectifier.__version__ == os.environ["RECTIFIER_VERSION"]


def test_the_collector_is_as_it_was_after_a_sweep():
    assert gc.isenabled()
    rectifier.sweep("1,2", 12, 1, "SHL", 5)
    assert gc.isenabled()
    gc.disable()
    try:
        rectifier.sweep("1,2", 12, 1, "SHL", 5)
        assert not gc.isenabled()
    finally:
        gc.enable()


def test_a_signal_stops_a_long_sweep_and_leaves_the_state_as_it_was():
    def interrupt(signal_number, frame):
        raise KeyboardInterrupt

    previous = signal.signal(signal.SIGALRM, interrupt)
    try:
        signal.setitimer(signal.ITIMER_REAL, 0.2)
        with pytest.raises(KeyboardInterrupt):
            rectifier.sweep("1,2,3,4", "1:100000:1", 1, "SHL,OL,PL", "1:10:1")  # 12 million designs
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    assert gc.isenabled()


def test_signal_handlers_run_between_designs_of_many_load_points():
    handled = []
    previous = signal.signal(signal.SIGALRM, lambda signal_number, frame: handled.append(signal_number))
    try:
        signal.setitimer(signal.ITIMER_REAL, 0.001, 0.001)
        designs = rectifier.sweep("1,2,3,4", "12,24", 1, "SHL", 5, load="0.1:1.5:0.00014")  # 10,001 points each
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    # Each design takes many alarms' time: one is handled before each design after the first.
    assert len(designs) == 8 and len(designs[0]["load"]) == 10_001
    assert len(handled) >= len(designs) - 1, handled
