"""One test of a student: the shell script that ctest runs for it, which
runs the test's command in the student's sandbox and writes what it saw
where no process of the student's can reach (the engine's own folder); and
the judgement of what it saw, made by the engine, outside the sandbox.

The script writes <record>.out and <record>.err, the command's standard
output and error (the student's processes write them through the
descriptors they are given, within their limit on file size), and
<record>.status: "run S MS", the exit status (from 129 up, 128 plus the
signal that ended it) and the milliseconds it took, or, for a build as one
standard whose build failed, "build S MS", with the build's messages in
<record>.build. Each command is stopped at its wall-clock limit by
timeout(1), whose status 124 (or 137, if it had to kill) then says so.

A test passes:
  unit       if it exits 0 and GoogleTest printed its own line that this
             very test ran and passed;
  output     if the project's checker (office.check), given the test's own
             options, finds what the program wrote as expected;
  valgrind   as an output test, through the checker, or, for the unit
             tests under valgrind, if they exit 0 and GoogleTest printed its
             closing line of success;
  standards  if the program, built as the standard, prints exactly the
             expected lines and exits 0.
"""

import re
import shlex
from pathlib import Path
from typing import List, Optional

from office import check, process

TIMED_OUT = 124


def checker_split(command):
    """For a command of the project's checker: its own arguments, and the
    command it checks; else None."""
    for at, word in enumerate(command):
        if word == "office.check" and at > 0 and command[at - 1] == "-m":
            rest = command[at + 1:]
            if "--" in rest:
                split = rest.index("--")
                return rest[:split], rest[split + 1:]
    return None


def gtest_filter(command):
    for word in command:
        if word.startswith("--gtest_filter="):
            return word[len("--gtest_filter="):]
    return None


def gtest_passed(output: str, name: str) -> bool:
    return re.search(r"^\[       OK \] " + re.escape(name) + r" \(", output, re.M) is not None


def script(record: Path, run: List[str], limit: float, build: Optional[List[str]] = None) -> str:
    """The shell script of one test: run (and first build, if given) are
    whole command lines, each already in its sandbox; the build and the run
    share the one limit."""
    lines = ["#!/bin/sh", f"R={shlex.quote(str(record))}",
             "seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }",
             f"limit={int(limit * 1000)}", "t0=$(date +%s%N)", "left=$limit"]
    if build is not None:
        lines += ['timeout -k 1 "$(seconds "$left")" ' + shlex.join(build)
                  + ' > "$R.build" 2>&1 < /dev/null',
                  "s=$?", "ms=$(( ($(date +%s%N) - t0) / 1000000 ))",
                  'if [ "$s" -ne 0 ]; then echo "build $s $ms" > "$R.status"; exit 0; fi',
                  "left=$(( limit - ms ))", 'if [ "$left" -lt 100 ]; then left=100; fi']
    lines += ['timeout -k 1 "$(seconds "$left")" ' + shlex.join(run)
              + ' > "$R.out" 2> "$R.err" < /dev/null',
              "s=$?", "ms=$(( ($(date +%s%N) - t0) / 1000000 ))",
              'echo "run $s $ms" > "$R.status"', "exit 0", ""]
    return "\n".join(lines)


def read(record: Path, limit: float) -> Optional[dict]:
    """What the script of a test saw, or None if it wrote nothing."""
    try:
        stage, status, ms = (record.parent / (record.name + ".status")).read_text().split()
    except (OSError, ValueError):
        return None

    def text(suffix):
        try:
            with open(record.parent / (record.name + suffix), "rb") as stream:
                return stream.read(4 << 20)
        except OSError:
            return b""

    status = int(status)
    # timeout(1) ends a command at its limit by SIGTERM (status 124), or a
    # second later by SIGKILL (128 + 9) if it is still there.
    timed_out = status in (TIMED_OUT, 128 + 9) and int(ms) >= limit * 1000 * 0.98
    if 128 < status < 128 + 65:
        status = -(status - 128)
    return {"stage": stage, "status": None if timed_out else status, "timed_out": timed_out,
            "stdout": text(".out"), "stderr": text(".err"), "build": text(".build"),
            "limit": limit}


def judge(kind: str, command: List[str], seen: dict, expected: Optional[Path] = None) -> dict:
    """The record of a test from what its script saw."""
    stdout, stderr = seen["stdout"], seen["stderr"]
    output = (stdout + stderr).decode("utf-8", "replace")
    record = {"kind": kind, "limit": seen["limit"], "passed": False, "status": seen["status"],
              "timed_out": seen["timed_out"], "output": output, "failures": [],
              "stage": seen["stage"]}
    if seen["stage"] == "build":
        record["output"] = seen["build"].decode("utf-8", "replace")
        return record
    if seen["timed_out"]:
        return record
    finished = process.Finished(seen["status"], stdout, stderr)
    if kind == "standards":
        args = check.parse(["--stdout", str(expected), "--", "program"])
        record["failures"] = check.failures_of(args, finished)
        record["passed"] = not record["failures"]
        return record
    split = checker_split(command)
    if split is not None:
        options, checked = split
        args = check.parse(options + ["--"] + checked)
        record["failures"] = check.failures_of(args, finished)
        record["passed"] = not record["failures"]
        return record
    if seen["status"] != 0:
        return record
    name = gtest_filter(command)
    if name is not None:
        record["passed"] = gtest_passed(output, name)
        if not record["passed"]:
            if re.search(r"^\[==========\] 0 tests from 0 test suites ran", output, re.M):
                record["failures"] = ["did not run: the unit-test program has no test of "
                                      "this name"]
            else:
                record["failures"] = ["it exited 0 without GoogleTest's own line that the "
                                      "test ran and passed"]
    elif kind == "valgrind" and "--gtest_brief=1" in command:
        record["passed"] = re.search(r"^\[  PASSED  \] ", output, re.M) is not None
        if not record["passed"]:
            record["failures"] = ["it exited 0 without GoogleTest's own line that the tests "
                                  "passed"]
    else:
        record["passed"] = True
    return record


def program_of(command: List[str]) -> List[str]:
    """The part of a test's command that runs the student's code: after the
    checker's "--", or the whole command."""
    split = checker_split(command)
    return split[1] if split is not None else list(command)
