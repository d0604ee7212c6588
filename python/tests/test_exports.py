"""plot_svg, netlist and simulate give what --plot, --spice and --simulate write."""

import json
import os
import subprocess
import sys

import pytest
import rectifier

from conftest import assert_same_design, command_designs, run_command

SWEEP = ["-c", "1,2,3,4", "-U", "1.5,12", "-I", "1", "-k", "SHL", "-p", "5"]


@pytest.mark.parametrize("loads", [[], ["-l", "0,0.5,1.5"]])
def test_the_picture_is_the_command_lines(tmp_path, loads):
    picture = tmp_path / "load.svg"
    run_command(["design", *SWEEP, *loads, "--plot", str(picture)])
    designs = rectifier.sweep("1,2,3,4", "1.5,12", 1, "SHL", 5, load=loads[1:])
    assert rectifier.plot_svg(designs) == picture.read_text()


def test_the_picture_of_the_command_lines_own_json(tmp_path):
    picture = tmp_path / "load.svg"
    _, output, _ = run_command(["design", *SWEEP, "-o", "json", "--plot", str(picture)])
    assert rectifier.plot_svg(json.loads(output)) == picture.read_text()


def test_the_relative_axis_is_the_command_lines(tmp_path):
    picture = tmp_path / "load.svg"
    run_command(["design", "-c", "bridge", "-U", "12", "-I", "0.1,1", "-k", "SHL", "-p", "5", "--plot", str(picture),
                 "--plot-axis", "relative"])
    designs = rectifier.sweep("bridge", 12, "0.1,1", "SHL", 5)
    assert rectifier.plot_svg(designs, axis="relative") == picture.read_text()
    with pytest.raises(ValueError, match="axis log: must be absolute or relative"):
        rectifier.plot_svg(designs, axis="log")


def test_a_picture_beyond_its_bound_is_refused_before_computing():
    one = rectifier.design("bridge", 12, 1, "SHL", 5)
    with pytest.raises(ValueError, match="more than 1000 designs; a picture holds at most 1000 curves"):
        rectifier.plot_svg(one for _ in range(100000))
    dense = dict(one, load=[{"current": 0.1 + k / 20000} for k in range(15000)])
    with pytest.raises(ValueError, match="210000 load points; a picture holds at most 200000"):
        rectifier.plot_svg([dense] * 14)


def test_the_netlist_is_the_command_lines(tmp_path):
    netlist = tmp_path / "bridge.cir"
    run_command(["design", "-c", "bridge", "-U", "12", "-I", "0.3", "-k", "PL", "-p", "2", "-f", "60",
                 "--spice", str(netlist)])
    design = rectifier.design("bridge", 12, 0.3, "PL", 2, frequency=60)
    assert rectifier.netlist(design) == netlist.read_text()


def test_the_benchs_parts_reach_the_netlist_as_on_the_command_line(tmp_path):
    netlist = tmp_path / "bridge.cir"
    run_command(["design", "-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "--diode", "schottky-1a",
                 "--leakage-inductance", "0.001", "--esr", "0.02", "--capacitor-tolerance", "10",
                 "--spice", str(netlist)])
    design = rectifier.design("bridge", 12, 1, "SHL", 5)
    given = rectifier.netlist(design, diode="schottky-1a", leakage_inductance=0.001, esr="0.02",
                              capacitor_tolerance=10)
    assert given == netlist.read_text()
    assert "\n.model DRECT D(IS=3.17e-05 N=1.373 RS=0.051 BV=40 IBV=0.001)\n" in given


def test_a_refused_part_or_an_unknown_keyword_is_named():
    design = rectifier.design("bridge", 12, 1, "SHL", 5)
    with pytest.raises(ValueError, match=r"^--diode IS=7n N=1.8: RS is missing \(IS, N and RS are required\)$"):
        rectifier.netlist(design, diode="IS=7n N=1.8")
    with pytest.raises(ValueError, match=r"^--esr 200: must be from 0 to 100 ohm$"):
        rectifier.simulate(design, esr=200)
    with pytest.raises(TypeError, match="unexpected keyword argument 'frequency'"):
        rectifier.netlist(design, frequency=60)
    with pytest.raises(ValueError, match=r"^--capacitor-tolerance 60: must be from 0 to 50 %$"):
        rectifier.design("bridge", 12, 1, "SHL", 5, simulate=True, capacitor_tolerance=60)


def test_no_netlist_without_results():
    with pytest.raises(ValueError, match="no cut-off angle"):
        rectifier.netlist(rectifier.design("bridge", 1.5, 1, "SHL", 5))


def test_a_simulation_is_the_command_lines():
    arguments = ["-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "-l", "0", "--simulate"]
    status, _, errors = run_command(["design", *arguments])
    if status == 2:  # no ngspice here
        with pytest.raises(RuntimeError):
            rectifier.simulate(rectifier.design("bridge", 12, 1, "SHL", 5))
        pytest.skip(errors)
    simulated = rectifier.simulate(rectifier.design("bridge", 12, 1, "SHL", 5, load=0))
    assert_same_design(simulated, command_designs(arguments)[0])


def simulated_or_skip(arguments):
    """The command line's simulated designs, or a skip where ngspice cannot run here."""
    status, _, errors = run_command(["design", *arguments])
    if status == 2:
        pytest.skip(errors)
    return command_designs(arguments)


@pytest.mark.parametrize("flag", ["simulate", "refine"])
def test_design_and_sweep_simulate_and_refine_as_the_command_line(flag):
    arguments = ["-c", "bridge,doubler", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "-l", "0,1", f"--{flag}"]
    expected = simulated_or_skip(arguments)
    designs = rectifier.sweep("bridge,doubler", 12, 1, "SHL", 5, load=[0, 1], **{flag: True})
    assert len(designs) == len(expected) == 2
    for design, command in zip(designs, expected):
        assert_same_design(design, command)
    assert_same_design(rectifier.design("doubler", 12, 1, "SHL", 5, load=[0, 1], **{flag: True}), expected[1])
    if flag == "refine":
        assert designs[0]["refined_winding_voltage"] > designs[0]["winding_voltage"]


def test_a_simulation_without_ngspice_is_a_clear_runtime_error(tmp_path):
    child = ("import rectifier\n"
             "for call in (rectifier.design, rectifier.sweep):\n"
             "    try:\n"
             "        call('bridge', 12, 1, 'SHL', 5, refine=True)\n"
             "    except RuntimeError as error:\n"
             "        print(error)\n")
    environment = {**os.environ, "RECTIFIER_NGSPICE_LIBRARY": str(tmp_path / "missing.so")}
    done = subprocess.run([sys.executable, "-c", child], capture_output=True, text=True, env=environment,
                          timeout=60, check=True)
    lines = done.stdout.splitlines()
    assert [line.split(":")[0] for line in lines] == ["design()", "sweep()"], done.stdout
    assert all("refine=True: " in line and "missing.so" in line for line in lines), done.stdout


def test_columns_hold_the_dicts_figures_as_float32():
    numpy = pytest.importorskip("numpy")
    values = ("1,2,3,4", "1.5,12,300", "1,2", "SHL,PL", 5)
    designs = rectifier.sweep(*values, load=[0, 0.2, 1.5])
    columns = rectifier.sweep(*values, load=[0, 0.2, 1.5], columns=True)
    assert list(columns) == [key for key in designs[0] if key != "load"] [:-1] + \
        ["load_current", "load_cutoff_angle", "load_voltage", "error"]
    for key, column in columns.items():
        assert len(column) == len(designs), key
        if key.startswith("load_"):
            assert column.dtype == numpy.float32 and column.shape == (len(designs), 3), key
            expected = [[numpy.nan if point[key[5:]] is None else point[key[5:]] for point in design["load"]]
                        for design in designs]
        elif column.dtype == numpy.float32:
            expected = [numpy.nan if design[key] is None else design[key] for design in designs]
        else:
            assert list(column) == [design[key] for design in designs], key
            continue
        assert numpy.array_equal(column, numpy.array(expected, dtype=numpy.float32), equal_nan=True), key
    with pytest.raises(TypeError, match="argument 'columns'"):
        rectifier.sweep(*values, columns=1)
