"""The transformer's data, the ± supply, the mains side and the regulator as keywords:
the command line's designs, and a design's inputs given back by netlist()."""

import pytest
import rectifier

from conftest import assert_same_design, command_designs, refusal, run_command

CASES = [
    (["-c", "dual", "-U", "15", "-I", "0.3", "-k", "SHL", "-p", "5", "--negative-current", "0.1",
      "--rated-voltage", "15", "--rated-current", "0.233", "--no-load-voltage", "19.2"],
     dict(negative_current=0.1, rated_voltage=15, rated_current=0.233, no_load_voltage=19.2)),
    (["-c", "centre-tap", "-U", "12", "-I", "0.2", "-k", "SHL", "-p", "5", "--rated-voltage", "12",
      "--rated-power", "7", "--regulation", "23", "--regulation-of", "no-load", "--mains-voltage", "230"],
     dict(rated_voltage=12, rated_power=7, regulation=23, regulation_of="no-load", mains_voltage=230)),
    (["-c", "bridge", "-U", "16", "-I", "1", "-k", "SHL", "-p", "5", "--winding-resistance", "0.8",
      "--regulator", "LM317", "--regulator-output", "12"],
     dict(winding_resistance=0.8, regulator="LM317", regulator_output=12)),
]


@pytest.mark.parametrize("arguments, keywords", CASES)
def test_the_keywords_give_the_command_lines_design(arguments, keywords):
    circuit, voltage, current, core, ripple = (arguments[i] for i in (1, 3, 5, 7, 9))
    design = rectifier.design(circuit, voltage, current, core, ripple, **keywords)
    (expected,) = command_designs(arguments)
    assert_same_design(design, expected)


@pytest.mark.parametrize("arguments, keywords", CASES)
def test_the_netlist_of_a_design_keeps_its_transformer(tmp_path, arguments, keywords):
    netlist = tmp_path / "design.cir"
    run_command(["design", *arguments, "--spice", str(netlist)])
    circuit, voltage, current, core, ripple = (arguments[i] for i in (1, 3, 5, 7, 9))
    assert rectifier.netlist(rectifier.design(circuit, voltage, current, core, ripple, **keywords)) == \
        netlist.read_text()


def test_a_refused_transformer_is_the_command_lines_refusal():
    with pytest.raises(ValueError) as refused:
        rectifier.design("bridge", 12, 1, "SHL", 5, rated_voltage=12, rated_current=1, no_load_voltage=11)
    assert str(refused.value) == refusal(["-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5",
                                          "--rated-voltage", "12", "--rated-current", "1",
                                          "--no-load-voltage", "11"])
