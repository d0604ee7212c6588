"""rectifier.tolerance and rectifier.monte_carlo: the command's records, the same bits on
any executor (a Dask LocalCluster among them), and statistics that a direct NumPy
computation of the same samples confirms."""

import concurrent.futures
import json
import math

import numpy
import pytest
import rectifier

from conftest import CommandNumber, run_command, single_bits

DESIGN = ("bridge", 12, 1, "SHL", 5)
STUDY = dict(capacitor_tolerance=(20, 50), diode_drop_range=(0.6, 1.1), load_range="0.8:1.2",
             distribution={"capacitance": "normal", "mains": "normal"},
             limit=["trough_voltage>=10.5", "capacitor_voltage<=18"], samples=3 * 4096 + 100, seed=7)
COMMAND = ["-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "--capacitor-tolerance=-20/+50",
           "--diode-drop-range", "0.6:1.1", "--load-range", "0.8:1.2", "--distribution",
           "capacitance=normal,mains=normal", "--limit", "trough_voltage>=10.5,capacitor_voltage<=18",
           "--samples", str(3 * 4096 + 100), "--seed", "7"]


def same_record(module, command, where="record"):
    """The module's record against the command's JSON, numbers bit for bit as Singles."""
    if isinstance(command, dict):
        assert list(module) == list(command), where
        for key in command:
            same_record(module[key], command[key], f"{where}.{key}")
    elif isinstance(command, list):
        assert len(module) == len(command), where
        for index, (a, b) in enumerate(zip(module, command)):
            same_record(a, b, f"{where}[{index}]")
    elif isinstance(command, CommandNumber):
        if isinstance(module, int):
            assert str(module) == command, where
        else:
            assert single_bits(module) == command.single_bits(), (where, module, command)
    else:
        assert module == command, where


def test_the_study_is_the_commands():
    status, output, errors = run_command(["tolerance", *COMMAND, "-o", "json"])
    assert status == 0, errors
    command = json.loads(output, parse_float=CommandNumber, parse_int=CommandNumber)
    same_record(rectifier.tolerance(*DESIGN, **STUDY), command)
    same_record(rectifier.monte_carlo(*DESIGN, **STUDY), command["monte_carlo"], "monte_carlo")


def test_the_supply_as_built_is_the_commands():
    parts = dict(winding_resistance=0.4, winding_voltage=15, capacitance=3300)
    status, output, errors = run_command(["tolerance", "-c", "centre-tap", "-I", "0.8", "--winding-resistance", "0.4",
                                          "--winding-voltage", "15", "-C", "3300", "-k", "SHL", "--samples", "500", "-o", "json"])
    assert status == 0, errors
    command = json.loads(output, parse_float=CommandNumber, parse_int=CommandNumber)
    same_record(rectifier.tolerance("centre-tap", current=0.8, core="SHL", samples=500, **parts), command)
    with pytest.raises(ValueError, match="^--voltage: not with given parts"):
        rectifier.tolerance("centre-tap", 12, 0.8, "SHL", **parts)
    with pytest.raises(TypeError, match="unexpected keyword argument 'winding_voltage'"):
        rectifier.design("centre-tap", 12, 0.8, "SHL", 5, winding_voltage=15)


def test_the_regulators_yield_is_the_share_of_samples_with_headroom():
    regulator = dict(STUDY, regulator="LM317", regulator_output=9, capacitor_rated_ripple=1.2)
    study = rectifier.monte_carlo(*DESIGN, **regulator)
    samples = rectifier.monte_carlo_samples(*DESIGN, **regulator)
    assert [limit["limit"] for limit in study["limits"]][:2] == ["trough_voltage>=10.7",
                                                                 "capacitor_ripple_current<=1.2"]
    ok = ~samples["failed"]
    assert study["limits"][0]["within"] == int(numpy.count_nonzero(samples["headroom"][ok] >= 0))
    assert study["limits"][1]["within"] == int(numpy.count_nonzero(samples["capacitor_ripple_current"][ok] <= 1.2))
    assert "regulator_dissipation" in samples
    assert "headroom" not in rectifier.monte_carlo_samples(*DESIGN, **STUDY)


def test_simulated_samples_are_the_commands_on_any_executor():
    arguments = ["-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "--samples", "6", "--simulate"]
    status, output, errors = run_command(["tolerance", *arguments, "-o", "json"])
    if status == 2:  # no ngspice here
        with pytest.raises(RuntimeError):
            rectifier.monte_carlo(*DESIGN, samples=6, simulate=True)
        pytest.skip(errors)
    command = json.loads(output, parse_float=CommandNumber, parse_int=CommandNumber)
    assert command["monte_carlo"]["simulated"] == "yes"
    same_record(rectifier.tolerance(*DESIGN, samples=6, simulate=True), command)
    with concurrent.futures.ProcessPoolExecutor(2) as processes:
        study = rectifier.monte_carlo(*DESIGN, samples=6, simulate=True, executor=processes)
    same_record(study, command["monte_carlo"], "monte_carlo")
    with pytest.raises(ValueError, match="not simulate=True"):
        rectifier.monte_carlo_samples(*DESIGN, samples=6, simulate=True)


def test_the_same_bits_on_every_executor():
    local = rectifier.monte_carlo(*DESIGN, **STUDY)
    with concurrent.futures.ThreadPoolExecutor(3) as threads:
        assert rectifier.monte_carlo(*DESIGN, executor=threads, **STUDY) == local
    with concurrent.futures.ProcessPoolExecutor(2) as processes:
        assert rectifier.monte_carlo(*DESIGN, executor=processes, **STUDY) == local
    assert rectifier.tolerance(*DESIGN, **STUDY)["monte_carlo"] == local
    assert rectifier.monte_carlo(*DESIGN, **{**STUDY, "seed": 8}) != local


@pytest.fixture(scope="module")
def dask_client():
    """A Dask LocalCluster of two worker processes, one thread each."""
    distributed = pytest.importorskip(
        "distributed", reason="Dask (python3-distributed) is not installed: the Dask executor is not tested")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=50) as cluster, distributed.Client(cluster) as client:
        yield client


def test_a_dask_cluster_gives_the_local_executors_bits(dask_client):
    with concurrent.futures.ThreadPoolExecutor(2) as threads:
        local = rectifier.monte_carlo(*DESIGN, executor=threads, **STUDY)
    assert rectifier.monte_carlo(*DESIGN, executor=dask_client, **STUDY) == local
    assert len(dask_client.scheduler_info()["workers"]) == 2


def test_statistics_of_the_samples_computed_directly():
    result = rectifier.monte_carlo(*DESIGN, **STUDY)
    samples = rectifier.monte_carlo_samples(*DESIGN, **STUDY)
    count = STUDY["samples"]
    assert result["samples"] == count and len(samples["failed"]) == count
    assert result["failures"] == int(samples["failed"].sum()) == 0
    for figure in result["figures"]:
        column = samples[figure["figure"]]
        values = numpy.sort(column)
        assert figure["count"] == count
        assert figure["min"] == values[0] and figure["max"] == values[-1]
        assert figure["mean"] == pytest.approx(numpy.mean(column, dtype=numpy.float64), rel=1e-6)
        assert figure["standard_deviation"] == pytest.approx(numpy.std(column, dtype=numpy.float64, ddof=1),
                                                             rel=1e-5)
        for level in (1, 5, 50, 95, 99):
            exact = values[-(-level * count // 100) - 1]  # the nearest rank, ⌈p·n/100⌉
            assert figure[f"p{level}"] == pytest.approx(float(exact), rel=2 ** -14), (figure["figure"], level)
        worst = int(numpy.argmax(column) if figure["worst"] == "highest" else numpy.argmin(column))
        assert figure["worst_sample"]["sample"] == worst
        assert figure["worst_sample"]["value"] == column[worst]
        assert figure["worst_sample"]["parameters"] == {
            name: float(samples[name][worst]) for name in figure["worst_sample"]["parameters"]}
    trough, capacitor = result["limits"]
    assert trough["within"] == int((samples["trough_voltage"] >= numpy.float32(10.5)).sum())
    assert capacitor["within"] == int((samples["capacitor_voltage"] <= numpy.float32(18)).sum())
    assert 0 < trough["within"] < count
    assert math.isclose(trough["yield"], trough["within"] / count, rel_tol=1e-7)


def test_failed_samples_and_a_part_of_the_samples():
    lossy = dict(resistance_tolerance=(0, 1000), load_range=(2.4, 4.5), samples=600, seed=3)
    result = rectifier.monte_carlo("half-wave", 5, 3, "SHL", 5, **lossy)
    samples = rectifier.monte_carlo_samples("half-wave", 5, 3, "SHL", 5, **lossy)
    assert 0 < result["failures"] == int(samples["failed"].sum()) < 600
    assert result["first_failure"]["sample"] == int(numpy.argmax(samples["failed"]))
    assert numpy.isnan(samples["trough_voltage"][samples["failed"]]).all()
    tail = rectifier.monte_carlo_samples("half-wave", 5, 3, "SHL", 5, first=590, count=20, **lossy)
    assert numpy.array_equal(tail["mains"], samples["mains"][590:])


@pytest.mark.parametrize("call, error, message", [
    (lambda: rectifier.tolerance(*DESIGN, capacitor_tolerance=95), ValueError,
     "--capacitor-tolerance 95: must be P (0 to 90 %, either side) or -L/+H (L 0 to 90 %, H 0 to 1000 %)"),
    (lambda: rectifier.tolerance(*DESIGN, samples=0), ValueError,
     "--samples 0: must be a whole number from 1 to 1000000000000"),
    (lambda: rectifier.tolerance(*DESIGN, seed=-1), ValueError,
     "--seed -1: must be a whole number from 0 to 18446744073709551615"),
    (lambda: rectifier.tolerance(*DESIGN, limit="ripple<=1"), ValueError,
     "--limit ripple<=1: must be FIGURE>=VALUE or FIGURE<=VALUE, FIGURE a figure of the study"),
    (lambda: rectifier.tolerance(*DESIGN, samples=2.5), TypeError,
     "tolerance() argument 'samples': must be a whole number"),
    (lambda: rectifier.tolerance(*DESIGN, load=1), TypeError,
     "tolerance() got an unexpected keyword argument 'load'"),
    (lambda: rectifier.tolerance(*DESIGN, load_range=[1, 2]), TypeError,
     "tolerance() argument 'load_range': must be a number, a text or a pair (low, high) of numbers"),
    (lambda: rectifier.monte_carlo(*DESIGN), ValueError, "monte_carlo(): samples: the number of samples is needed"),
    (lambda: rectifier.monte_carlo(*DESIGN, samples=10, executor=object()), TypeError,
     "monte_carlo() argument 'executor': must be a concurrent.futures.Executor or a Dask distributed.Client"),
])
def test_refusals(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert str(raised.value) == message
