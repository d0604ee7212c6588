"""The floating-point environment (x87 control word, MXCSR, modes and flags) is the
caller's after every call, and what the caller set never reaches a design."""

import ctypes
import ctypes.util
import struct

import pytest
import rectifier

libm = ctypes.CDLL(ctypes.util.find_library("m"))
FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW, FE_UNDERFLOW, FE_INEXACT = 0x01, 0x04, 0x08, 0x10, 0x20
FE_ALL_EXCEPT = 0x3D
FE_ALL_EXCEPT_X87 = 0x3F  # with the denormal operand flag
FE_TONEAREST, FE_UPWARD = 0x000, 0x800

pytestmark = pytest.mark.skipif(ctypes.sizeof(ctypes.c_void_p) != 8 or not hasattr(libm, "fegetenv"),
                                reason="the fenv_t layout read here is x86-64 glibc's")


def environment():
    """The x87 control word and exception flags and the MXCSR. The rest of fenv_t is
    the state of the last x87 instruction (its address, its condition codes), which
    any x87 code changes and fesetenv does not restore."""
    buffer = ctypes.create_string_buffer(32)
    assert libm.fegetenv(buffer) == 0
    control, status = struct.unpack_from("<H2xH", buffer.raw, 0)
    (mxcsr,) = struct.unpack_from("<I", buffer.raw, 28)
    return control, status & FE_ALL_EXCEPT_X87, mxcsr


def set_x87_control(control):
    buffer = ctypes.create_string_buffer(32)
    libm.fegetenv(buffer)
    struct.pack_into("<H", buffer, 0, control)
    assert libm.fesetenv(buffer) == 0


@pytest.fixture
def caller_environment():
    """The test's own changes to the environment undone afterwards."""
    buffer = ctypes.create_string_buffer(32)
    libm.fegetenv(buffer)
    yield
    libm.fesetenv(buffer)


BRIDGE = ("bridge", "12", "1", "SHL", "5")
CALLS = [
    lambda: rectifier.design(*BRIDGE, load="0,0.1:1.5:0.1"),
    lambda: rectifier.sweep("1,2,3,4", "5:30:5", "1E-33,1", "SHL,PL", 5),  # overflows among them
    lambda: rectifier.design("bridge", "1.5", 1, "SHL", 5),  # no cut-off angle
    lambda: rectifier.plot_svg(rectifier.sweep("1,2", 12, 1, "SHL", 5)),
    lambda: rectifier.netlist(rectifier.design(*BRIDGE)),
]


@pytest.mark.parametrize("call", CALLS)
def test_the_callers_environment_is_unchanged(call, caller_environment):
    libm.feclearexcept(FE_ALL_EXCEPT)
    before = environment()
    call()
    assert environment() == before


def test_a_refusal_leaves_the_environment_too(caller_environment):
    libm.feclearexcept(FE_ALL_EXCEPT)
    before = environment()
    with pytest.raises(ValueError):
        rectifier.design("bridge", "1e39", 1, "SHL", 5)
    assert environment() == before


def test_the_callers_modes_and_flags_neither_reach_a_design_nor_are_lost(caller_environment):
    expected = rectifier.sweep("1,2,3,4", 12, "1E-33,1", "SHL", 5, load=0, diode_drop=0.1)
    assert libm.fesetround(FE_UPWARD) == 0
    set_x87_control(0x007F | FE_UPWARD | 0x0200)  # x87: every exception masked, rounding up, 53-bit significand
    libm.feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID | FE_INEXACT)
    before = environment()
    designs = rectifier.sweep("1,2,3,4", 12, "1E-33,1", "SHL", 5, load=0, diode_drop=0.1)
    assert environment() == before
    assert libm.fetestexcept(FE_ALL_EXCEPT) & (FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) == \
        FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID
    assert libm.fegetround() == FE_UPWARD
    assert designs == expected
    assert [design["error"] for design in designs] == [None if i % 2 else "overflow" for i in range(8)]
