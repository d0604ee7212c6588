"""What the module's tests share: the command line run for its JSON, and the
comparison of two designs key by key and bit for bit as single-precision values."""

import json
import os
import struct
import subprocess
from fractions import Fraction

import pytest


def program():
    return os.environ["RECTIFIER_BINARY"]


def run_command(arguments):
    """`rectifier ARGUMENTS`: (exit status, standard output, standard error)."""
    # The program has its own sanitizer run-time where the module's is preloaded.
    environment = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
    done = subprocess.run([program(), *arguments], capture_output=True, timeout=60, env=environment)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


class CommandNumber(str):
    """A number of the command line's JSON as it wrote it, the text of a Single."""

    def single_bits(self):
        """The bits of the Single nearest to the text (a float() of it would round
        to double first, and then once more)."""
        exact = Fraction(self)
        near = struct.unpack("<I", struct.pack("<f", float(self)))[0]
        candidates = [bits for bits in (near - 1, near, near + 1) if 0 <= bits < 0x7F800000 or bits > 0x80000000]
        return struct.pack("<I", min(candidates, key=lambda bits: (
            abs(Fraction(struct.unpack("<f", struct.pack("<I", bits))[0]) - exact), bits & 1)))


def command_designs(arguments):
    """The designs of `rectifier design ARGUMENTS -o json`, numbers as their texts."""
    status, output, errors = run_command(["design", *arguments, "-o", "json"])
    assert status in (0, 1), errors
    return json.loads(output, parse_float=CommandNumber, parse_int=CommandNumber)


def refusal(arguments):
    """The command line's message for a refused value, as ValueError carries it."""
    status, output, errors = run_command(["design", *arguments])
    assert status == 2 and output == "", (status, output, errors)
    assert errors.startswith("rectifier: ") and errors.endswith("\n")
    return errors[len("rectifier: "):-1]


def single_bits(value):
    return struct.pack("<f", value)


def is_single(value):
    """Whether the float holds a single-precision value exactly."""
    return struct.unpack("<f", single_bits(value))[0] == value


def assert_same_design(module_design, command_design, where=""):
    """Same keys in the same order, texts and nulls equal, every number the float of
    the very Single that the command line wrote."""
    assert list(module_design) == list(command_design), where
    for key, expected in command_design.items():
        actual = module_design[key]
        if key in ("load", "parts"):
            assert len(actual) == len(expected), where
            for number, (point, expected_point) in enumerate(zip(actual, expected)):
                assert_same_design(point, expected_point, f"{where} {key}[{number}]")
        elif key == "as_built":
            assert_same_design(actual, expected, f"{where} {key}")
        elif isinstance(expected, CommandNumber):
            assert isinstance(actual, float), (where, key, actual)
            assert is_single(actual), (where, key, actual)
            assert single_bits(actual) == expected.single_bits(), (where, key, actual, expected)
        else:
            assert actual == expected, (where, key)


@pytest.fixture(scope="session")
def source_dir():
    return os.environ["RECTIFIER_SOURCE_DIR"]
