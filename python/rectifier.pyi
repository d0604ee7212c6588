# Types of the module `rectifier`. A design is a dict with the keys of the command
# line's JSON output; the keywords are its long options, "_" for "-".
from typing import Any, Iterable, Literal, Mapping, Optional, Sequence, Union, overload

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
    simulate: bool = ...,
    refine: bool = ...,
    **options: Values,
) -> Design: ...
@overload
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
    simulate: bool = ...,
    refine: bool = ...,
    columns: Literal[False] = ...,
    **options: Values,
) -> list[Design]: ...
@overload
def sweep(
    circuit: Values,
    voltage: Values,
    current: Values,
    core: Values,
    ripple: Values,
    *,
    columns: Literal[True],
    **options: Values,
) -> dict[str, Any]: ...
def plot_svg(designs: Iterable[Design], axis: str = ...) -> str: ...
def netlist(
    design: Design,
    *,
    diode: str = ...,
    leakage_inductance: Value = ...,
    esr: Value = ...,
    capacitor_tolerance: Value = ...,
) -> str: ...
def simulate(
    design: Design,
    *,
    diode: str = ...,
    leakage_inductance: Value = ...,
    esr: Value = ...,
    capacitor_tolerance: Value = ...,
) -> Design: ...

Study = dict[str, Any]
Band = Union[Value, tuple[float, float]]
Words = Union[str, Sequence[str], Mapping[str, str]]

def tolerance(
    circuit: Value,
    voltage: Value = ...,
    current: Value = ...,
    core: str = ...,
    ripple: Value = ...,
    *,
    winding_voltage: Value = ...,
    capacitance: Value = ...,
    capacitor_tolerance: Band = ...,
    resistance_tolerance: Band = ...,
    frequency_tolerance: Band = ...,
    diode_drop_range: Band = ...,
    load_range: Band = ...,
    distribution: Words = ...,
    limit: Words = ...,
    capacitor_rated_voltage: Value = ...,
    capacitor_rated_ripple: Value = ...,
    samples: Optional[int] = ...,
    seed: int = ...,
    **options: Values,
) -> Study: ...
def monte_carlo(
    circuit: Value,
    voltage: Value = ...,
    current: Value = ...,
    core: str = ...,
    ripple: Value = ...,
    *,
    samples: int,
    seed: int = ...,
    executor: Optional[Any] = ...,
    **options: Any,
) -> Study: ...
def monte_carlo_samples(
    circuit: Value,
    voltage: Value = ...,
    current: Value = ...,
    core: str = ...,
    ripple: Value = ...,
    *,
    samples: int,
    seed: int = ...,
    first: int = ...,
    count: Optional[int] = ...,
    **options: Any,
) -> dict[str, Any]: ...
