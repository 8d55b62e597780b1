"""One test of a student, as ctest runs it: the test's command runs in the
student's sandbox, and what it did is judged here, outside it, and written
to a record that no process of the student's can reach.

    python3 -m office.grading.step --sandbox FILE --record FILE --kind KIND
        --limit S [--expected FILE --program PATH --commands FILE] -- <command>...

KIND is the test's kind:
  unit       a GoogleTest test: it passes if it exits 0 and GoogleTest
             printed its own line that this very test ran and passed;
  output     a command of the project's checker (office.check): the
             program after its "--" runs in the sandbox, and the checker's
             own checks are made here on what it wrote;
  valgrind   the program or the unit tests under valgrind (through the
             checker, or alone: then it must exit 0, and the unit tests
             must print GoogleTest's closing line of success);
  standards  the commands in FILE build the program as one standard, in a
             folder of its own, and then it must print exactly EXPECTED.
The exit status is 0 if the test passed, 1 if not.
"""

import argparse
import json
import re
import sys
import time
from pathlib import Path

from office import check, process
from office.grading import sandbox as sandboxes


def load_sandbox(path: Path) -> sandboxes.Sandbox:
    data = json.loads(path.read_text(encoding="utf-8"))
    return sandboxes.Sandbox(
        box=Path(data["box"]), project=Path(data["project"]),
        hidden=[Path(item) for item in data["hidden"]],
        limits=sandboxes.Limits(**data["limits"]), use_bwrap=data["use_bwrap"],
        bwrap=data["bwrap"], prlimit=data["prlimit"],
        visible=[Path(item) for item in data["visible"]])


def save_sandbox(box: sandboxes.Sandbox, path: Path) -> None:
    path.write_text(json.dumps({
        "box": str(box.box), "project": str(box.project),
        "hidden": [str(item) for item in box.hidden], "limits": vars(box.limits),
        "use_bwrap": box.use_bwrap, "bwrap": box.bwrap, "prlimit": box.prlimit,
        "visible": [str(item) for item in box.visible]}), encoding="utf-8")


def _checker_split(command):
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


def _rerun_under_valgrind(record, command, box, cwd, limit, valgrind):
    """A crash, run once more under valgrind, whose report says where."""
    if not valgrind or any("valgrind" in word for word in command):
        return
    ran = box.run([valgrind, "-q", "--error-exitcode=1"] + list(command), cwd, limit * 6)
    record["rerun_output"] = ran.output


def run_test(kind, command, box, cwd, limit, expected=None, program=None, commands=None,
             valgrind=None):
    """Runs one test; returns its record."""
    record = {"kind": kind, "limit": limit, "passed": False, "status": None,
              "timed_out": False, "output": "", "failures": [], "stage": "run"}
    if kind == "standards":
        # One limit for the build and the run together.
        deadline = time.monotonic() + limit
        for line in commands:
            ran = box.run(["/bin/sh", "-c", line], cwd, max(deadline - time.monotonic(), 0.1))
            if ran.timed_out or ran.status != 0:
                record.update(stage="build", status=ran.status, timed_out=ran.timed_out,
                              output=ran.output)
                return record
            record["output"] += ran.output
        ran = box.run([program], cwd, max(deadline - time.monotonic(), 0.1))
        finished = process.Finished(ran.status, ran.stdout, ran.stderr, ran.timed_out, limit)
        args = check.parse(["--stdout", str(expected), "--", program])
        failures = [] if ran.timed_out else check.failures_of(args, finished)
        record.update(status=ran.status, timed_out=ran.timed_out, output=ran.output,
                      failures=failures, passed=not ran.timed_out and not failures)
        return record
    split = _checker_split(command)
    if split is not None:
        options, checked = split
        args = check.parse(options + ["--"] + checked)
        ran = box.run(checked, cwd, limit)
        if kind == "output" and ran.status is not None and ran.status < 0:
            _rerun_under_valgrind(record, checked, box, cwd, limit, valgrind)
        finished = process.Finished(ran.status, ran.stdout, ran.stderr, ran.timed_out, limit)
        failures = [] if ran.timed_out else check.failures_of(args, finished)
        record.update(status=ran.status, timed_out=ran.timed_out, output=ran.output,
                      failures=failures, passed=not ran.timed_out and not failures)
        return record
    ran = box.run(command, cwd, limit)
    record.update(status=ran.status, timed_out=ran.timed_out, output=ran.output)
    if ran.status is not None and ran.status < 0:
        _rerun_under_valgrind(record, command, box, cwd, limit, valgrind)
    if ran.timed_out or ran.status != 0:
        return record
    name = gtest_filter(command)
    if name is not None:
        record["passed"] = gtest_passed(ran.output, name)
        if not record["passed"]:
            if re.search(r"^\[==========\] 0 tests from 0 test suites ran", ran.output, re.M):
                record["failures"] = ["did not run: the unit-test program has no test of "
                                      "this name"]
            else:
                record["failures"] = ["it exited 0 without GoogleTest's own line that the "
                                      "test ran and passed"]
    elif kind == "valgrind" and "--gtest_brief=1" in command:
        record["passed"] = re.search(r"^\[  PASSED  \] ", ran.output, re.M) is not None
        if not record["passed"]:
            record["failures"] = ["it exited 0 without GoogleTest's own line that the tests "
                                  "passed"]
    else:
        record["passed"] = True
    return record


def main(argv=None) -> int:
    argv = sys.argv[1:] if argv is None else argv
    if "--" not in argv:
        print("usage: python3 -m office.grading.step [options] -- <command>...", file=sys.stderr)
        return 2
    split = argv.index("--")
    parser = argparse.ArgumentParser(prog="python3 -m office.grading.step")
    parser.add_argument("--sandbox", type=Path, required=True)
    parser.add_argument("--record", type=Path, required=True)
    parser.add_argument("--kind", required=True)
    parser.add_argument("--limit", type=float, required=True)
    parser.add_argument("--cwd", type=Path, required=True)
    parser.add_argument("--expected", type=Path)
    parser.add_argument("--program")
    parser.add_argument("--commands", type=Path)
    parser.add_argument("--valgrind", help="valgrind, to run a test that crashed once more")
    args = parser.parse_args(argv[:split])
    command = argv[split + 1:]
    box = load_sandbox(args.sandbox)
    commands = None
    if args.commands is not None:
        commands = json.loads(args.commands.read_text(encoding="utf-8"))
    record = run_test(args.kind, command, box, args.cwd, args.limit, args.expected,
                      args.program, commands, args.valgrind)
    args.record.write_text(json.dumps(record), encoding="utf-8")
    return 0 if record["passed"] else 1


if __name__ == "__main__":
    sys.exit(main())
