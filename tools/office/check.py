"""The one checker of a command: what it wrote, how it ended, what it left
in a file.

    python3 -m office.check [options] -- <command> [<argument>...]

  --status N|nonzero|any   how it must end (0 if not given); "nonzero" is
                           any other end, a signal's too
  --stdout FILE            standard output must be exactly FILE's bytes,
                           and standard error exactly --stderr's (empty
                           if not given)
  --stderr FILE
  --line-end LF|CRLF       the expected files are LF; CRLF expects each of
                           their line ends as CR LF, as Windows writes them
  --prints REGEX           the output (standard output, then standard
                           error) must match, as it is or with every run of
                           white space read as one space; may be repeated
  --not-prints REGEX       it must not match; may be repeated
  --file FILE              a file the command writes, and
  --holds REGEX            what it must match; may be repeated
  --timeout S              the command is stopped after S seconds, a failure

The expected files are compared byte for byte, so a missing or extra
trailing space fails, and so does a line end of the other kind. Exit
status: 0 if every check holds, 1 if one fails (each is said, with the
output), 2 for a usage error.
"""

import argparse
import re
import sys
from pathlib import Path

from office import process


def shown(data: bytes) -> str:
    """A text with each line end marked "$" and each carriage return
    "\\r", so that trailing spaces and CR LF line ends can be seen."""
    if not data:
        return "(nothing)\n"
    lines = data.decode("utf-8", "replace").replace("\r", "\\r").split("\n")
    text = "".join(line + "$\n" for line in lines[:-1])
    if lines[-1]:
        text += lines[-1] + "\n"  # the last line, which has no line end
    return text


def expected_bytes(path, line_end: str) -> bytes:
    data = Path(path).read_bytes() if path else b""
    return data.replace(b"\n", b"\r\n") if line_end == "CRLF" else data


def matches(pattern: str, text: str) -> bool:
    flat = re.sub(r"\s+", " ", text)
    return re.search(pattern, text) is not None or re.search(pattern, flat) is not None


def failures_of(args, finished: process.Finished):
    failures = []
    if finished.timed_out:
        failures.append(f"the command {finished.describe()}")
    elif args.status == "nonzero":
        if finished.status == 0:
            failures.append("exit status was 0, expected a failure")
    elif args.status != "any" and finished.status != int(args.status):
        status = finished.status
        actual = status if status is not None and status >= 0 else finished.describe()
        failures.append(f"exit status was '{actual}', expected {args.status}")
    if args.stdout is not None:
        for name, actual, path in (("error", finished.stderr, args.stderr),
                                   ("output", finished.stdout, args.stdout)):
            wanted = expected_bytes(path, args.line_end)
            if actual != wanted:
                failures.append(f"standard {name} differs (each line shown ending in $)\n"
                                f"expected:\n{shown(wanted)}actual:\n{shown(actual)}")
    output = (finished.stdout + finished.stderr).decode("utf-8", "replace")
    for pattern in args.prints:
        if not matches(pattern, output):
            failures.append(f"nothing printed matches '{pattern}'")
    for pattern in args.not_prints:
        if matches(pattern, output):
            failures.append(f"the output matches '{pattern}', which it must not")
    if args.file is not None:
        path = Path(args.file)
        if not path.is_file():
            failures.append(f"{path} was not written")
        else:
            held = path.read_text(encoding="utf-8", errors="replace")
            for pattern in args.holds:
                if not matches(pattern, held):
                    failures.append(f"nothing in {path} matches '{pattern}'")
    return failures


def parse(argv):
    parser = argparse.ArgumentParser(
        prog="python3 -m office.check", usage="%(prog)s [options] -- <command> [<argument>...]",
        description="Runs a command and checks what it wrote and how it ended.")
    parser.add_argument("--status", default="0")
    parser.add_argument("--stdout")
    parser.add_argument("--stderr")
    parser.add_argument("--line-end", choices=["LF", "CRLF"], default="LF")
    parser.add_argument("--prints", action="append", default=[])
    parser.add_argument("--not-prints", action="append", default=[])
    parser.add_argument("--file")
    parser.add_argument("--holds", action="append", default=[])
    parser.add_argument("--timeout", type=float)
    if "--" not in argv:
        parser.error("no command given after --")
    split = argv.index("--")
    args = parser.parse_args(argv[:split])
    args.command = argv[split + 1:]
    if not args.command:
        parser.error("no command given after --")
    if args.status not in ("nonzero", "any") and not re.fullmatch(r"-?[0-9]+", args.status):
        parser.error(f"--status must be a number, nonzero or any, not '{args.status}'")
    if args.stderr is not None and args.stdout is None:
        parser.error("--stderr is compared only with --stdout")
    for expected in (args.stdout, args.stderr):
        if expected is not None and not Path(expected).is_file():
            parser.error(f"the expected output {expected} does not exist")
    if args.holds and args.file is None:
        parser.error("--holds needs --file")
    for pattern in args.prints + args.not_prints + args.holds:
        try:
            re.compile(pattern)
        except re.error as error:
            parser.error(f"'{pattern}' is not a regular expression: {error}")
    return args


def main(argv=None) -> int:
    args = parse(sys.argv[1:] if argv is None else argv)
    finished = process.run(args.command, timeout=args.timeout)
    failures = failures_of(args, finished)
    if not failures:
        return 0
    sys.stdout.flush()
    command = " ".join(args.command)
    output = (finished.stdout + finished.stderr).decode("utf-8", "replace")
    report = f"{command}\n" + "".join(f"{failure}\n" for failure in failures)
    if args.stdout is None and output:
        report += f"what it printed:\n{output}" + ("" if output.endswith("\n") else "\n")
    sys.stderr.write(report)
    return 1


if __name__ == "__main__":
    sys.exit(main())
