# Types of the module `rectifier`. A design is a dict with the keys of the command
# line's JSON output; the keywords are its long options, "_" for "-".
from typing import Any, Iterable, Sequence, Union

__version__: str

Value = Union[int, float, str]
Values = Union[Value, Sequence[Value], Iterable[Value]]
Design = dict[str, Any]

def design(
    circuit: Value,
    voltage: Value,
    current: Value,
    core: str,
    ripple: Value,
    *,
    load: Values = ...,
    frequency: Value = ...,
    diode_drop: Value = ...,
    flux_density: Value = ...,
    mains_tolerance: Value = ...,
    **options: Values,
) -> Design: ...
def sweep(
    circuit: Values,
    voltage: Values,
    current: Values,
    core: Values,
    ripple: Values,
    *,
    load: Values = ...,
    frequency: Values = ...,
    diode_drop: Values = ...,
    flux_density: Values = ...,
    mains_tolerance: Values = ...,
    **options: Values,
) -> list[Design]: ...
def plot_svg(designs: Iterable[Design]) -> str: ...
def netlist(design: Design) -> str: ...
def simulate(design: Design) -> Design: ...
