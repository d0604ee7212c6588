"""The README's Python example runs as it stands: a sweep into a pandas DataFrame and
a matplotlib plot of two load characteristics."""

import os
import pathlib
import re

import pytest


def readme_example():
    readme = pathlib.Path(os.environ["RECTIFIER_SOURCE_DIR"], "README.md").read_text()
    section = readme[readme.index("\n## Python\n"):]
    return re.search(r"```python\n(.*?)```", section, re.S).group(1)


def test_the_readme_example_runs(tmp_path, monkeypatch, capsys):
    pytest.importorskip("pandas")
    pytest.importorskip("matplotlib")
    import matplotlib
    matplotlib.use("Agg")
    monkeypatch.chdir(tmp_path)
    exec(compile(readme_example(), "README.md", "exec"), {})
    assert "winding_voltage" in capsys.readouterr().out
    assert (tmp_path / "load.png").read_bytes().startswith(b"\x89PNG")
