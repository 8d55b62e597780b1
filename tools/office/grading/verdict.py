"""Every verdict in words: what a test checks, and why it failed, said the
same way in the terminal, the JUnit file, the CSV and the feedback."""

import re
import signal
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional, Tuple

from office import process

KNOWN = {
    "output": "prints exactly the expected lines",
    "output_with_arguments": "prints exactly the expected lines, given arguments that it ignores",
    "output_to_full_device": "says it cannot write, and exits 1, when its output device is full",
    "output_closed": "says it cannot write, and exits 1, when its output is closed",
    "output_under_valgrind": "the program runs under valgrind with no memory error and no leak",
    "unit_tests_under_valgrind": "the unit tests run under valgrind with no memory error and no "
                                 "leak",
}

# Which option sets each kind's time limit, for the words of a time-out.
LIMIT_OPTION = {"unit": "--timeout", "output": "--timeout", "valgrind": "--slow-timeout",
                "standards": "--slow-timeout"}
# The signals that a limit of the sandbox sends, and which limit it is.
LIMIT_SIGNALS = {-signal.SIGXCPU: "the limit on processor time of each process (--cpu-time)",
                 -signal.SIGXFSZ: "the limit on the size of a file (--file-size)"}
KIND_WORDS = {"unit": "each unit test", "output": "each output test",
              "valgrind": "each valgrind test", "standards": "each build as one standard"}


def _words(camel: str) -> str:
    text = re.sub(r"([a-z0-9])([A-Z])", r"\1 \2", camel)
    text = re.sub(r"([A-Z])([A-Z][a-z])", r"\1 \2", text)
    text = re.sub(r"([A-Za-z])([0-9])", r"\1 \2", text)
    text = text.replace("_", " ").lower()
    return text.replace("secretarys", "secretary's")


def test_words(example: str, name: str) -> str:
    """A test's name in words: the project's own tests of a program by what
    they check, a GoogleTest test its CamelCase split into words."""
    short = name[len(example) + 1:] if name.startswith(example + ".") else name
    if short in KNOWN:
        return KNOWN[short]
    standard = re.fullmatch(r"alone\.cxx([0-9]+)", short)
    if standard:
        return f"builds on its own as C++{standard.group(1)} and prints exactly its lines"
    type_name = ""
    if "<" in short:
        short, type_name = short.split("<", 1)
        type_name = type_name[:-1] if type_name.endswith(">") else type_name
        type_name = type_name.replace("(anonymous namespace)::", "")
        type_name = re.sub(r"[A-Za-z_]+::", "", type_name)
    short = re.sub(r"^[^.]*/", "", short)
    pieces = short.split(".")
    if len(pieces) < 2:
        return _words(short)
    suite, test = pieces[0], ".".join(pieces[1:])
    parameter = ""
    if "/" in test:
        test, parameter = test.split("/", 1)
    camel = "".join(part[:1].upper() + part[1:] for part in example.split("_"))
    group = _words(suite[len(camel):] if suite.startswith(camel) else suite)
    text = _words(test)
    if group:
        text = f"{group}: {text}"
    if parameter:
        text += f" ({_words(parameter)})"
    if type_name:
        text += f" ({type_name})"
    return text


class Paths:
    """Turns the grading machine's paths in a message into paths relative
    to the student's folder (for the student's own files) or to the
    project (for its tests)."""

    def __init__(self, replacements: List[Tuple[str, str]]):
        # Longest first, so that a folder inside another is replaced first.
        self.replacements = sorted(replacements, key=lambda pair: -len(pair[0]))

    def __call__(self, text: str) -> str:
        for before, after in self.replacements:
            text = text.replace(before, after)
        return text


@dataclass
class Verdict:
    name: str
    words: str
    kind: str                  # unit, output, valgrind, standards
    outcome: str               # passed, failed, crashed, timed out, did not run, not built
    reason: str = ""           # one line
    details: List[str] = field(default_factory=list)
    output: str = ""
    hint: str = ""

    @property
    def passed(self) -> bool:
        return self.outcome == "passed"


def first_error(log: str) -> str:
    """A build's first error, exactly as the compiler or linker wrote it: a
    line where the word error is followed by a colon, as the compiler and
    the linker write it, not where it is part of a folder's name."""
    for line in log.splitlines():
        if re.search(r"\berror:|undefined reference|multiple definition", line):
            return line.strip()
    lines = [line.strip() for line in log.splitlines() if line.strip()]
    return lines[0] if lines else "the build failed and said nothing"


def warnings_of(log: str) -> List[str]:
    seen = []
    for line in log.splitlines():
        if ": warning:" in line and line.strip() not in seen:
            seen.append(line.strip())
    return seen


_FRAME = re.compile(r"(?:\bat|\bby) 0x[0-9A-Fa-f]+: (?P<function>.*) \((?P<file>[^():]+):(?P<line>[0-9]+)\)"
                    r"|#[0-9]+ 0x[0-9a-f]+ in (?P<function2>.*) (?P<file2>/?[^ :]+):(?P<line2>[0-9]+)")


def memory_findings(output: str, own_files: Dict[str, str]) -> Tuple[str, str]:
    """Valgrind's or a sanitizer's headline, and the first frame of its
    trace in the student's own files (file:line, relative to the folder).
    own_files maps each file's name to its path in the folder."""
    headline = ""
    frame = ""
    for line in output.splitlines():
        valgrind = re.match(r"==[0-9]+== (\S.*)$", line)
        sanitizer = re.search(r"ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)"
                              r": (.*)$", line) or re.search(r"(runtime error: .*)$", line)
        if not headline:
            if valgrind and not valgrind.group(1).startswith(("at ", "by ", "Address ", "Block ",
                                                              "HEAP", "LEAK", "For lists",
                                                              "ERROR SUMMARY", "Memcheck",
                                                              "Copyright", "Using ", "Command")):
                headline = valgrind.group(1).strip()
            elif sanitizer:
                headline = sanitizer.group(0).replace("ERROR: ", "").strip()
        if headline and not frame:
            match = _FRAME.search(line)
            if match:
                file = match.group("file") or match.group("file2")
                number = match.group("line") or match.group("line2")
                name = Path(file).name
                if name in own_files:
                    frame = f"{own_files[name]}:{number}"
        if headline and frame:
            break
    return headline, frame


def gtest_failure_lines(output: str) -> List[str]:
    """What a failed GoogleTest test printed that says why: GoogleTest's
    own framing left out."""
    kept = []
    for line in output.splitlines():
        if re.match(r"^(Running main|Note: Google Test filter|\[==========\]|\[----------\]|"
                    r"\[ RUN      \]|\[       OK \]|\[  PASSED  \]|\[  FAILED  \]|"
                    r"\[  SKIPPED \]|  YOU HAVE)", line) or re.match(r"^ *[0-9]+ FAILED TESTS?$", line):
            continue
        if line.strip():
            kept.append(line.rstrip())
    return kept


def _first_difference(failure: str) -> str:
    """For the checker's "differs" failure: the first line that differs, in
    one line."""
    if "\nexpected:\n" not in failure or "\nactual:\n" not in failure:
        return ""
    expected, actual = failure.split("\nexpected:\n", 1)[1].split("\nactual:\n", 1)
    # The checker shows each line end as "$".
    wanted = [line[:-1] if line.endswith("$") else line for line in expected.splitlines()]
    got = [line[:-1] if line.endswith("$") else line for line in actual.splitlines()]
    for number in range(max(len(wanted), len(got))):
        left = wanted[number] if number < len(wanted) else "(no line)"
        right = got[number] if number < len(got) else "(no line)"
        if left != right:
            return f"; line {number + 1}: expected \"{left}\", got \"{right}\""
    return ""


def _first_assertion(lines: List[str]) -> str:
    """GoogleTest's first failed assertion in one line: its message, then
    where it is."""
    for at, line in enumerate(lines):
        where = re.match(r"^(.*):([0-9]+): Failure$", line.strip())
        if where:
            message = []
            for following in lines[at + 1:]:
                if re.match(r"^.*:[0-9]+: (Failure|Skipped)$", following.strip()):
                    break
                message.append(following.strip())
            text = re.sub(r"\s+", " ", " ".join(message)).strip()
            return f"{text} ({where.group(1)}:{where.group(2)})"
    return ""


def from_record(name: str, words: str, kind: str, record: Optional[dict], paths: Paths,
                own_files: Dict[str, str]) -> Verdict:
    """The verdict of one test from what its run observed."""
    verdict = Verdict(name, words, kind, "failed")
    if record is None:
        verdict.outcome = "did not run"
        verdict.reason = "did not run: no result came back for this test"
        return verdict
    output = paths(record.get("output", ""))
    verdict.output = output
    if record.get("passed"):
        verdict.outcome = "passed"
        return verdict
    limit = record.get("limit")
    if record.get("timed_out"):
        verdict.outcome = "timed out"
        where = " while it was being built" if record.get("stage") == "build" else ""
        verdict.reason = (f"timed out{where}: stopped after {limit:g} s, the limit of "
                          f"{KIND_WORDS.get(kind, 'each test')} ({LIMIT_OPTION.get(kind, '--timeout')})"
                          "; a loop that never ends?")
        return verdict
    status = record.get("status")
    if kind == "standards" and record.get("stage") == "build":
        verdict.reason = f"does not compile as this standard: {first_error(output)}"
        verdict.details = [line for line in output.splitlines() if "error" in line][:20]
        return verdict
    headline, frame = memory_findings(output, own_files)
    if not headline and record.get("rerun_output"):
        headline, frame = memory_findings(paths(record["rerun_output"]), own_files)
        verdict.details = ["under valgrind, to find where:"] + [
            line for line in paths(record["rerun_output"]).splitlines() if line.strip()]
    crashed = status is not None and status < 0
    if crashed:
        verdict.outcome = "crashed"
        text = f"crashed: {process.describe_status(status)}"
        if status in LIMIT_SIGNALS:
            text += f", {LIMIT_SIGNALS[status]}"
        if headline:
            text += f"; {headline}"
        if frame:
            text += f", at {frame}"
        verdict.reason = text
    elif headline and kind == "valgrind":
        verdict.reason = f"valgrind: {headline}" + (f", at {frame}" if frame else "")
    elif record.get("failures"):
        lines = [paths(failure) for failure in record["failures"]]
        verdict.reason = lines[0].splitlines()[0] + _first_difference(lines[0])
        if verdict.reason.startswith("did not run"):
            verdict.outcome = "did not run"
        verdict.details = "\n".join(lines).splitlines()
    elif kind == "unit" or "gtest" in output.lower() or "[ RUN      ]" in output:
        lines = gtest_failure_lines(output)
        verdict.reason = _first_assertion(lines) or f"failed with {process.describe_status(status)}"
        verdict.details = lines
    else:
        verdict.reason = f"failed with {process.describe_status(status)}"
    if kind == "valgrind" and not crashed and not headline:
        # A valgrind test fails on a failed check too, with the same status
        # as on a memory error: say which it was.
        verdict.reason = f"valgrind found no memory error and no leak, but {verdict.reason}"
    if not verdict.details or verdict.details[0] == "under valgrind, to find where:":
        verdict.details = [line for line in output.splitlines() if line.strip()] + verdict.details
    return verdict
