"""Refused values raise ValueError with the command line's message; wrong types and
keywords raise TypeError naming the argument; nothing crashes or half-succeeds."""

import math
import random

import pytest
import rectifier

from conftest import refusal

BRIDGE = {"circuit": "bridge", "voltage": "12", "current": "1", "core": "SHL", "ripple": "5"}


@pytest.mark.parametrize("keyword, value, text", [
    ("voltage", "0", "0"),
    ("voltage", "abc", "abc"),
    ("voltage", "1e39", "1e39"),
    ("voltage", 1e39, "1e+39"),
    ("voltage", math.nan, "nan"),
    ("voltage", math.inf, "inf"),
    ("voltage", "1:5:0", "1:5:0"),
    ("voltage", "", ""),
    ("current", -1.0, "-1"),
    ("current", "1.5%", "1.5%"),
    ("ripple", 0.5, "0.5"),
    ("circuit", 5, "5"),
    ("circuit", "triple", "triple"),
    ("core", "XX", "XX"),
    ("load", [0, 2], "0,2"),
    ("frequency", "0", "0"),
    ("frequency", "&H10", "&H10"),
    ("frequency", "", ""),
    ("diode_drop", "1e99", "1e99"),
    ("flux_density", "\x1b[2J", "\x1b[2J"),
])
def test_refusals_carry_the_command_lines_message(keyword, value, text):
    with pytest.raises(ValueError) as raised:
        rectifier.design(**{**BRIDGE, keyword: value})
    given = {**BRIDGE, keyword: text}
    arguments = [text for option in given for text in (f"--{option.replace('_', '-')}", given[option])]
    assert str(raised.value) == refusal(arguments)


def test_a_list_longer_than_the_command_line_takes():
    with pytest.raises(ValueError, match="more than 1000000 values"):
        rectifier.sweep("bridge", [12] * 1_000_001, 1, "SHL", 5)
    with pytest.raises(ValueError, match="more than 1000000 values"):
        rectifier.sweep("bridge", iter(lambda: 12, None), 1, "SHL", 5)  # endless


@pytest.mark.parametrize("call, message", [
    (lambda: rectifier.design("bridge", None, 1, "SHL", 5), "argument 'voltage'"),
    (lambda: rectifier.design("bridge", 12, True, "SHL", 5), "argument 'current'"),
    (lambda: rectifier.design("bridge", 12, 1, b"SHL", 5), "argument 'core'"),
    (lambda: rectifier.design("bridge", 12, 1, "SHL", {5: 5}), "argument 'ripple'"),
    (lambda: rectifier.sweep("bridge", [[12]], 1, "SHL", 5), "argument 'voltage'"),
    (lambda: rectifier.design("bridge", 12, 1, "SHL", 5, frequncy=60), "keyword argument 'frequncy'"),
    (lambda: rectifier.design("bridge", 12, 1, "SHL", 5, format="csv"), "keyword argument 'format'"),
    (lambda: rectifier.design("bridge", 12, 1, "SHL", 5, digits=3), "keyword argument 'digits'"),
    (lambda: rectifier.sweep("bridge", 12, 1, "SHL", 5, jobs=2), "keyword argument 'jobs'"),
    (lambda: rectifier.design("bridge", 12, 1, "SHL", 5, **{"diode-drop": 1}), "keyword argument 'diode-drop'"),
    (lambda: rectifier.design("bridge", 12, 1, "SHL"), "missing required argument 'ripple'"),
    (lambda: rectifier.design("bridge", 12, 1, "SHL", 5, 6), "at most 5 positional"),
    (lambda: rectifier.design("bridge", 12, 1, "SHL", 5, voltage=12), "multiple values for argument 'voltage'"),
    (lambda: rectifier.netlist("bridge"), "argument 'design'"),
])
def test_wrong_types_and_keywords_name_the_argument(call, message):
    with pytest.raises(TypeError, match=message):
        call()


def test_a_text_that_is_not_unicode_names_the_argument():
    with pytest.raises(ValueError, match="argument 'voltage'"):
        rectifier.design("bridge", "1\ud800", 1, "SHL", 5)


def test_one_design_only_from_design():
    with pytest.raises(ValueError, match="makes? 2"):
        rectifier.design("bridge,doubler", 12, 1, "SHL", 5)


def random_value(generator):
    choices = [
        lambda: generator.uniform(-1e3, 1e3),
        lambda: generator.choice([0.0, -0.0, math.nan, math.inf, -math.inf, 1e-320, 3.5e38, 1e308]),
        lambda: generator.randint(-10**30, 10**30),
        lambda: "".join(generator.choice("0123456789.,:-+eE&H%!# ШЛ\x00\x1b") for _ in range(generator.randint(0, 12))),
        lambda: [random_scalar(generator) for _ in range(generator.randint(0, 4))],
        lambda: generator.choice([None, True, b"12", object(), {}, [[1]], (), "bridge", "SHL"]),
    ]
    return generator.choice(choices)()


def random_scalar(generator):
    return generator.choice([generator.uniform(0, 50), generator.randint(0, 20), "1:3:1", "x", None])


def test_random_arguments_give_designs_or_python_errors():
    generator = random.Random(27)
    keywords = ["circuit", "voltage", "current", "core", "ripple", "load", "frequency", "diode_drop", "flux_density"]
    outcomes = set()
    for _ in range(3000):
        arguments = dict(BRIDGE)
        for keyword in generator.sample(keywords, generator.randint(1, 3)):
            arguments[keyword] = random_value(generator)
        try:
            designs = rectifier.sweep(**arguments)
            assert designs and all(isinstance(design, dict) for design in designs)
            outcomes.add("designs")
        except (TypeError, ValueError) as error:
            assert str(error)
            outcomes.add(type(error).__name__)
    assert outcomes == {"designs", "TypeError", "ValueError"}


class Raising:
    """A number whose own conversion raises `error`."""

    def __init__(self, error, method):
        self.error = error
        setattr(type(self), method, lambda number: self._raise())

    def _raise(self):
        raise self.error


@pytest.mark.parametrize("error", [TypeError("no index"), KeyboardInterrupt(), RuntimeError("mine")])
def test_the_callers_exception_from_index_goes_on_as_it_was_raised(error):
    number = type("Index", (Raising,), {})(error, "__index__")
    with pytest.raises(type(error)) as raised:
        rectifier.design("bridge", number, 1, "SHL", 5)
    assert raised.value is error


def test_a_value_error_of_the_callers_conversion_is_the_cause_of_the_one_naming_the_argument():
    error = ValueError("not today")
    number = type("Real", (Raising,), {})(error, "__float__")
    with pytest.raises(ValueError, match="argument 'current': not today") as raised:
        rectifier.design("bridge", 12, number, "SHL", 5)
    assert raised.value.__cause__ is error


def test_a_zero_dimensional_array_is_taken_as_float_takes_it():
    numpy = pytest.importorskip("numpy")
    assert rectifier.design("bridge", numpy.array(12.0), numpy.array(1), "SHL", numpy.array(5.0, dtype=numpy.float32)) \
        == rectifier.design("bridge", 12.0, 1, "SHL", 5.0)


def test_a_nul_is_refused_with_the_text_shown_escaped():
    with pytest.raises(ValueError) as raised:
        rectifier.design("bridge", "12\x00abc", 1, "SHL", 5)
    assert str(raised.value) == r"--voltage 12\x00abc: holds a NUL character"
