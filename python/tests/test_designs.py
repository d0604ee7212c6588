"""rectifier.design and rectifier.sweep against `rectifier design -o json`."""

import random

import pytest
import rectifier

from conftest import assert_same_design, command_designs

CIRCUITS = ["half-wave", "centre-tap", "bridge", "doubler"]
CORES = ["SHL", "OL", "PL"]


def test_worked_designs_equal_the_command_line():
    arguments = ["-c", "1,2,3,4", "-k", "SHL,OL,PL", "-U", "12", "-I", "1", "-p", "5", "-l", "0,0.1:1.5:0.1"]
    expected = command_designs(arguments)
    designs = rectifier.sweep("1,2,3,4", "12", "1", "SHL,OL,PL", "5", load="0,0.1:1.5:0.1")
    assert len(designs) == len(expected) == 12
    for number, (design, command) in enumerate(zip(designs, expected)):
        assert_same_design(design, command, f"design {number}")


def test_one_design_from_texts_and_from_numbers():
    expected = command_designs(["-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5"])[0]
    assert_same_design(rectifier.design("bridge", "12", "1", "SHL", "5"), expected)
    assert_same_design(rectifier.design(3, 12, 1.0, "ШЛ", 5.0), expected)
    assert_same_design(rectifier.design(circuit="bridge", voltage=12, current=1, core="шл", ripple=5), expected)


def test_parts_lists_equal_the_command_line():
    arguments = ["-c", "1,2,3,4", "-U", "12,400", "-I", "1", "-k", "SHL", "-p", "5", "--parts",
                 "--capacitor-series", "E12", "--ambient", "65", "--secondary-fuse"]
    expected = command_designs(arguments)
    designs = rectifier.sweep("1,2,3,4", [12, 400], 1, "SHL", 5, parts=True, capacitor_series="E12", ambient=65,
                              secondary_fuse=True)
    assert [design["parts"][0]["part"] for design in designs[::2]] == ["capacitor"] * 4
    assert all(design["parts_warnings"] for design in designs[1::2])  # 400 V: beyond the classes
    for number, (design, command) in enumerate(zip(designs, expected)):
        assert_same_design(design, command, f"design {number}")


def test_parts_from_a_catalogue_equal_the_command_line(tmp_path):
    catalogue = tmp_path / "stock, spare.csv"
    catalogue.write_text("part,name,capacitance,voltage,ripple_current\ncapacitor,C1,0.01,35,2.2\n")
    expected = command_designs(["-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "--parts",
                                "--catalogue", str(catalogue)])[0]
    design = rectifier.design("bridge", 12, 1, "SHL", 5, parts=True, catalogue=str(catalogue))
    assert design["parts"][0]["name"] == "C1"
    assert_same_design(design, expected)
    with pytest.raises(ValueError, match="line 2, column 3: voltage 'x' is not a number"):
        catalogue.write_text("part,capacitance,voltage,ripple_current\ncapacitor,0.01,x,2.2\n")
        rectifier.design("bridge", 12, 1, "SHL", 5, parts=True, catalogue=str(catalogue))


def test_designs_without_angle_or_with_a_fault_carry_their_error():
    arguments = ["-c", "bridge", "-U", "1.5,12", "-I", "1E-33,1", "-k", "SHL", "-p", "5", "-l", "0"]
    expected = command_designs(arguments)
    designs = rectifier.sweep("bridge", [1.5, 12], ["1E-33", 1], "SHL", 5, load=0)
    assert [design["error"] for design in designs] == ["overflow", "no cut-off angle", "overflow", None]
    for design, command in zip(designs, expected):
        assert_same_design(design, command)


def test_sweep_order_and_count():
    designs = rectifier.sweep(["doubler", "half-wave"], "24:6:-6", [1, 2], ["PL", "SHL"], [2, 5, 10])
    inputs = [(d["circuit"], d["core"], d["voltage"], d["current"], d["ripple"]) for d in designs]
    assert inputs == [(c, k, u, i, p) for c in ["doubler", "half-wave"] for k in ["ПЛ", "ШЛ"]
                      for u in [24, 18, 12, 6] for i in [1, 2] for p in [2, 5, 10]]


def random_decimal(generator, low, high, digits):
    return f"{generator.uniform(low, high):.{digits}f}".rstrip("0").rstrip(".")


def random_call(generator):
    """A sweep of about 50 designs with random values and non-default constants, as
    the command line's arguments and as the module's keywords (texts and floats)."""
    base_current = generator.uniform(0.05, 5)
    values = {
        "circuit": generator.sample(CIRCUITS, generator.randint(1, 4)),
        "core": generator.sample(CORES, generator.randint(1, 3)),
        "voltage": [random_decimal(generator, 1, 400, 3) for _ in range(generator.randint(1, 4))],
        "current": [random_decimal(generator, base_current, base_current * 1.1, 4) for _ in range(2)],
        "ripple": [random_decimal(generator, 1, 30, 2) for _ in range(generator.randint(1, 3))],
        "load": ["0"] + [random_decimal(generator, base_current * 0.12, base_current * 1.45, 4)
                         for _ in range(generator.randint(0, 5))],
        "frequency": [random_decimal(generator, 16, 1000, 2) for _ in range(generator.randint(1, 2))],
        "diode-drop": random_decimal(generator, 0.1, 2, 3),
        "flux-density": random_decimal(generator, 0.5, 2, 3),
        "mains-tolerance": random_decimal(generator, 0, 50, 1),
    }
    arguments = []
    for option, value in values.items():
        arguments += [f"--{option}", ",".join(value) if isinstance(value, list) else value]
    keywords = {option.replace("-", "_"): value for option, value in values.items()}
    return arguments, keywords


def test_a_thousand_random_designs_equal_the_command_line():
    generator = random.Random(25)
    compared = 0
    while compared < 1000:
        arguments, keywords = random_call(generator)
        expected = command_designs(arguments)
        designs = rectifier.sweep(**keywords)
        assert len(designs) == len(expected)
        for design, command in zip(designs, expected):
            assert_same_design(design, command, " ".join(arguments))
            # The same design again from the floats of its inputs.
            again = rectifier.design(*(design[key] for key in ["circuit", "voltage", "current", "core", "ripple"]),
                                     frequency=design["frequency"], diode_drop=design["diode_drop"],
                                     flux_density=design["flux_density"], mains_tolerance=design["mains_tolerance"],
                                     load=[p["current"] for p in design["load"]])
            assert again == design
        compared += len(designs)


@pytest.mark.parametrize("keyword, value, text", [
    ("diode_drop", 0.1, "0.1"),  # the Single nearest to the double, not the double
    ("diode_drop", 1 / 3, "0.33333334"),
    ("voltage", 12.300000190734863, "12.3"),
    ("voltage", 1 / 3, "0.33333334"),
    # The reply's conversion (decimal to double to Single) reads the shortest text of
    # this Single, 7.038531e-26, as its neighbour.
    ("voltage", float.fromhex("0x1.5c87fap-84"), "7.03853069e-26"),
])
def test_a_float_is_the_single_nearest_to_it(keyword, value, text):
    arguments = {"circuit": "bridge", "voltage": "12", "current": "1", "core": "SHL", "ripple": "5"}
    expected = command_designs([f"--{keyword.replace('_', '-')}={text}", *(
        f"--{option}={given}" for option, given in arguments.items() if option != keyword)])
    assert_same_design(rectifier.design(**{**arguments, keyword: value}), expected[0])


def test_numpy_and_other_number_types():
    numpy = pytest.importorskip("numpy")
    by_texts = rectifier.sweep("bridge", ["12", "24"], "1", "SHL", "5", load=["0", "0.5"])
    assert rectifier.sweep("bridge", numpy.array([12.0, 24.0]), numpy.float32(1), "SHL", numpy.int64(5),
                           load=numpy.array([0, 0.5], dtype=numpy.float32)) == by_texts
    assert rectifier.sweep("bridge", range(12, 25, 12), 1, "SHL", 5, load=(x / 2 for x in range(2))) == by_texts
