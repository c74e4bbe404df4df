"""scripts/check-format on a throwaway git tree: one C++ file as clang-format writes it and one
shell script, found by its name or by the interpreter its first line names. With a shellcheck
finding the check fails and names the script and the finding's code; mended, it passes.

The tree holds the project's own check and its settings for the checkers (.clang-format,
.flake8), so that the check runs as it does on the project's tree.
"""

import pathlib
import shutil
import subprocess

import pytest

PROJECT = pathlib.Path(__file__).resolve().parents[2]

FORMATTED_CPP = "int Answer()\n{\n    return 42;\n}\n"
# SC2086: the argument unquoted, split and globbed by the shell.
WITH_FINDING = 'echo $1\n'
MENDED = 'echo "$1"\n'
FINDING_CODE = "SC2086"


def git(tree, *args):
    subprocess.run(["git", "-C", str(tree), *args], check=True, capture_output=True)


def make_tree(tree, script_name, first_line, body):
    (tree / "scripts").mkdir(parents=True)
    shutil.copy(PROJECT / "scripts" / "check-format", tree / "scripts" / "check-format")
    for settings in (".clang-format", ".flake8"):
        shutil.copy(PROJECT / settings, tree / settings)
    cpp = tree / "answer.cpp"
    cpp.write_text(FORMATTED_CPP)
    # As clang-format writes it with the project's settings, whatever they are.
    subprocess.run(["clang-format", "--style=file", "-i", str(cpp)], check=True, cwd=tree)
    write_script(tree / script_name, first_line, body)
    git(tree, "init", "-q")
    git(tree, "add", ".")


def write_script(path, first_line, body):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(f"{first_line}\n{body}")
    path.chmod(0o755)


def check_format(tree):
    return subprocess.run(["bash", str(tree / "scripts" / "check-format")],
                          capture_output=True, text=True)


# Each way the check knows a shell script: by the interpreter its first line names, or by name.
@pytest.mark.parametrize("script_name, first_line", [
    ("tools/greet", "#!/usr/bin/env bash"),
    ("tools/greet", "#!/bin/bash"),
    ("tools/greet", "#!/bin/sh"),
    ("tools/greet.sh", "#!/bin/sh"),
])
def test_a_shellcheck_finding_fails_the_check_until_mended(tmp_path, script_name, first_line):
    tree = tmp_path / "tree"
    make_tree(tree, script_name, first_line, WITH_FINDING)

    found = check_format(tree)
    output = found.stdout + found.stderr
    assert found.returncode != 0, output
    assert script_name in output, output
    assert FINDING_CODE in output, output

    write_script(tree / script_name, first_line, MENDED)
    mended = check_format(tree)
    assert mended.returncode == 0, mended.stdout + mended.stderr
    assert "1 C++ files, all as clang-format writes them" in mended.stdout
    # The script and the check itself, which is one too.
    assert "2 shell scripts, all clean for shellcheck" in mended.stdout
