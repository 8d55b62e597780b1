"""The one grading engine: a student's folder (or a learner's under mine/)
built in the place of an example and scored on that example's full list of
tests, every step that compiles or runs the student's code in a sandbox.

The steps, for a class:
  1. the tools are checked, once, before any student (check_tools);
  2. the project's own example is built, once, and gives the commands and
     the full list of tests (reference.make);
  3. each student, JOBS at a time (grade_student): the interface files are
     found by name and laid out as the example's; the interface probe is
     compiled; the program and the unit tests are built with the project's
     commands; then ctest, outside the sandbox, runs each test through
     office.grading.step, which runs it in the sandbox and writes its
     record where the student's processes cannot reach;
  4. the verdicts are read from ctest's JUnit file and the records, and
     the results written (office.grading.report).
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional, Sequence
from xml.etree import ElementTree

from office import PROJECT_DIR, examples
from office.grading import folder as folders
from office.grading import reference as references
from office.grading import step as steps
from office.grading import verdict as words_of
from office.grading.sandbox import Limits, Sandbox, bwrap_problem

RUBRICS_DIR = PROJECT_DIR / "tools" / "grading" / "rubrics"


class GradingError(Exception):
    """Nothing can be graded: a tool is missing, or a setting is wrong."""


@dataclass
class Settings:
    project: Path = PROJECT_DIR
    example: str = ""
    work: Path = Path(".")
    cxx: Optional[str] = None
    valgrind: Optional[str] = None
    cmake_args: List[str] = field(default_factory=list)
    limits: Limits = field(default_factory=Limits)
    use_bwrap: bool = True
    build_jobs: int = 2
    test_jobs: int = 8
    cmake: str = "cmake"
    ctest: str = "ctest"
    ninja: str = "ninja"
    hidden: List[Path] = field(default_factory=list)   # hidden from every sandbox
    bwrap: str = "bwrap"
    rubric: Optional[Path] = None
    # A check kit's saved reference (reference.from_saved), taken in place
    # of a build of the example's own code, which a kit does not hold.
    saved: Optional[Path] = None


@dataclass
class StudentResult:
    name: str
    folder: Path
    found: folders.Found
    built: bool = False
    problem: str = ""                 # why it was not built
    problem_details: List[str] = field(default_factory=list)
    warnings: List[str] = field(default_factory=list)
    verdicts: List[words_of.Verdict] = field(default_factory=list)
    notes: List[str] = field(default_factory=list)
    score: int = 0
    matches: List[str] = field(default_factory=list)
    log: Optional[Path] = None
    fingerprint: str = ""

    @property
    def passed(self) -> int:
        return sum(1 for item in self.verdicts if item.passed)

    @property
    def failed(self) -> int:
        return sum(1 for item in self.verdicts if not item.passed)

    @property
    def first_message(self) -> str:
        if not self.built:
            return self.problem
        for item in self.verdicts:
            if not item.passed:
                return f"{item.name}: {item.reason}"
        return ""


# The tools -----------------------------------------------------------------

def _version(program: str) -> Optional[str]:
    try:
        done = subprocess.run([program, "--version"], capture_output=True, text=True,
                              timeout=60, check=False)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return done.stdout if done.returncode == 0 else None


def check_tools(settings: Settings) -> None:
    """Stops, naming each tool that is missing and how to install it."""
    problems = []
    for program, package, what in ((settings.cmake, "cmake", "CMake"),
                                   (settings.ctest, "cmake", "CTest"),
                                   (settings.ninja, "ninja-build", "Ninja")):
        text = _version(program)
        if text is None:
            problems.append(f"{what} ({program}) was not found (Debian, Ubuntu: sudo apt-get "
                            f"install {package})")
        elif what != "Ninja":
            match = re.search(r"([0-9]+)\.([0-9]+)", text)
            if match and (int(match.group(1)), int(match.group(2))) < (3, 21):
                problems.append(f"{what} {match.group(0)} is older than 3.21")
    cxx = settings.cxx or "c++"
    if shutil.which(cxx) is None:
        problems.append(f"no C++ compiler: {cxx} was not found (Debian, Ubuntu: sudo apt-get "
                        "install g++)")
    valgrind = settings.valgrind or shutil.which("valgrind")
    if not valgrind or _version(valgrind) is None:
        problems.append(f"valgrind was not found ({settings.valgrind or 'valgrind'}), so no "
                        "valgrind test can run (Debian, Ubuntu: sudo apt-get install valgrind)")
    else:
        settings.valgrind = str(Path(shutil.which(valgrind) or valgrind).resolve())
    if shutil.which("prlimit") is None:
        problems.append("prlimit was not found, which sets each step's limits (Debian, "
                        "Ubuntu: sudo apt-get install util-linux)")
    if settings.use_bwrap:
        problem = bwrap_problem(settings.bwrap)
        if problem:
            problems.append(problem)
    if problems:
        raise GradingError("Nothing is graded, as a tool is missing:\n  " + "\n  ".join(problems))
    # The sandbox and the compiler, tried once on a program of three lines.
    trial = settings.work / "tools"
    if trial.exists():
        shutil.rmtree(trial)
    box = make_sandbox(settings, trial)
    box.prepare_box()
    (trial / "trial.cpp").write_text("#include <cstdio>\nint main() { std::puts(\"ok\"); }\n")
    box.prepare_box()
    ran = box.run([shutil.which(cxx) or cxx, "trial.cpp", "-o", "trial"], trial, 120)
    if ran.status != 0:
        if settings.use_bwrap and not (trial / "trial").exists() and "bwrap" in ran.output:
            raise GradingError("Nothing is graded: bubblewrap cannot make a sandbox here:\n"
                               + ran.output)
        raise GradingError(f"Nothing is graded: no working C++ compiler ({cxx}):\n{ran.output}")
    ran = box.run([str(trial / "trial")], trial, 60)
    if ran.status != 0 or ran.stdout != b"ok\n":
        raise GradingError("Nothing is graded: a program built here does not run in the "
                           f"sandbox:\n{ran.output}")


def make_sandbox(settings: Settings, box: Path, programs: Sequence[str] = ()) -> Sandbox:
    # The folders of the tools that run inside, the build's programs among
    # them, where they are found and where a link found there leads, are
    # shown too: a folder on the PATH may stand where the sandbox shows
    # nothing (under /tmp, for one).
    visible: List[Path] = []
    for tool in (settings.cxx or "c++", settings.valgrind, "prlimit", *programs):
        found = shutil.which(tool) if tool else None
        if found:
            for folder in (Path(found).absolute().parent, Path(found).resolve().parent):
                if not str(folder).startswith(("/usr/", "/bin", "/lib")) and folder not in visible:
                    visible.append(folder)
    return Sandbox(box=box, project=settings.project, hidden=list(settings.hidden),
                   limits=settings.limits, use_bwrap=settings.use_bwrap, visible=visible,
                   bwrap=shutil.which(settings.bwrap) or settings.bwrap,
                   prlimit=shutil.which("prlimit") or "prlimit")


# The rubric ----------------------------------------------------------------

@dataclass
class Group:
    behaviour: str
    weight: float
    patterns: List[str]
    tests: List[str] = field(default_factory=list)


def load_rubric(settings: Settings, reference: references.Reference) -> List[Group]:
    """The example's rubric, each of its tests in exactly one group."""
    path = settings.rubric or RUBRICS_DIR / f"{settings.example}.json"
    try:
        data = json.loads(Path(path).read_text(encoding="utf-8"))
        groups = [Group(item["behaviour"], float(item["weight"]), list(item["tests"]))
                  for item in data["groups"]]
    except (OSError, ValueError, KeyError, TypeError) as error:
        raise GradingError(f"the rubric {path} cannot be read: {error}") from error
    for test in reference.tests:
        owners = [group for group in groups
                  if any(re.search(pattern, test.short) for pattern in group.patterns)]
        if len(owners) != 1:
            where = "no group" if not owners else "more than one group (" + ", ".join(
                group.behaviour for group in owners) + ")"
            raise GradingError(f"the rubric {path}: the test {test.name} is in {where}; each "
                               "test must be in exactly one")
        owners[0].tests.append(test.name)
    for group in groups:
        if not group.tests:
            raise GradingError(f"the rubric {path}: the group \"{group.behaviour}\" has no test")
        if group.weight < 0:
            raise GradingError(f"the rubric {path}: the group \"{group.behaviour}\" has a "
                               "negative weight")
    if sum(group.weight for group in groups) <= 0:
        raise GradingError(f"the rubric {path}: its weights add up to nothing")
    return groups


def score_of(result: StudentResult, groups: List[Group]) -> int:
    if not result.built:
        return 0
    outcome = {item.name: item.passed for item in result.verdicts}
    total = sum(group.weight for group in groups)
    earned = sum(group.weight * sum(1 for name in group.tests if outcome.get(name))
                 / len(group.tests) for group in groups)
    return int(round(100 * earned / total))


# One student ---------------------------------------------------------------

def _rewrite(line: str, reference: references.Reference, source: Path, build: Path) -> str:
    line = re.sub(re.escape(str(reference.example_dir)) + r"(?=/|\s|$|\")", str(source), line)
    return line.replace(str(reference.build), str(build))


def _quote(word: str) -> str:
    return f"[==[{word}]==]"


def _probe_members(log: str) -> List[str]:
    members = []
    for match in re.finditer(r"error: [^\n]*interface: ([^\"\n]*)", log):
        member = match.group(1).strip()
        if member not in members:
            members.append(member)
    return members


def interface_problem(members: List[str]) -> str:
    """The first member that differs, and how many more do."""
    text = f"interface: {members[0]}"
    if len(members) > 1:
        text += f" (and {len(members) - 1} more)"
    return text


def _undeclared(log: str) -> List[str]:
    names = []
    for match in re.finditer(r"error: (?:‘|')([A-Za-z_][A-Za-z_0-9]*)(?:’|') (?:was not declared|"
                             r"has not been declared|does not name a type)|error: (?:use of "
                             r"undeclared identifier|unknown type name) '([A-Za-z_][A-Za-z_0-9]*)'",
                             log):
        name = match.group(1) or match.group(2)
        if name not in names:
            names.append(name)
    return names


class Student:
    """The folders and the sandbox of one student's grading."""

    def __init__(self, settings: Settings, reference: references.Reference, name: str,
                 folder: Path):
        self.settings = settings
        self.reference = reference
        self.name = name
        self.folder = folder
        self.root = settings.work / name
        self.box_dir = self.root / "box"          # the one folder the student's code may write
        self.trusted = self.root / "engine"       # the engine's own, never in the sandbox
        self.source = self.box_dir / "src"
        self.build = self.box_dir / "build"
        self.box = make_sandbox(settings, self.box_dir, reference.programs())
        self.log_parts: List[str] = []

    def log(self, text: str) -> None:
        self.log_parts.append(text if text.endswith("\n") or not text else text + "\n")

    def run_line(self, line: str, cwd: Path, deadline: float):
        remaining = max(deadline - time.monotonic(), 0.1)
        return self.box.run(["/bin/sh", "-c", line], cwd, remaining)

    def _dirs_for(self, commands, build: Path) -> None:
        for command in commands:
            if command.output:
                (build / command.output).parent.mkdir(parents=True, exist_ok=True)


class Ran:
    """How a compile ended, run or found in the class's cache."""

    def __init__(self, status, output, timed_out=False):
        self.status = status
        self.output = output
        self.timed_out = timed_out


def _cache_key(student: Student, line: str, cwd: Path) -> str:
    """What a compile's object depends on among the student's files: all
    the headers, the source it compiles if it is the student's, and any
    source of the student's that a file includes; with the command itself,
    the student's folders named alike."""
    digest = hashlib.sha256()
    digest.update(line.replace(str(student.source), "<source>").replace(str(cwd), "<build>")
                  .encode())
    files = sorted(path for path in student.source.rglob("*") if path.is_file())
    texts = {path: path.read_bytes() for path in files}
    included = set()
    for text in texts.values():
        included.update(re.findall(rb'#\s*include\s*"([^"]+\.c(?:pp|c|xx))"', text))
    for path in files:
        if (path.suffix in (".h", ".hpp") or str(path) in line.split()
                or path.name.encode() in included):
            digest.update(str(path.relative_to(student.source)).encode() + b"\0" + texts[path])
    return digest.hexdigest()


def compile_cached(student: Student, command: references.Command, cwd: Path,
                   deadline: float) -> Ran:
    """Compiles one object in the sandbox, or copies it from the class's
    cache when another student's compile had the very same inputs: the same
    object then, and so no second definition of any class."""
    line = _rewrite(command.line, student.reference, student.source, cwd)
    cache = student.settings.work / "cache"
    key = _cache_key(student, line, cwd)
    stored = cache / f"{key}.o"
    said = cache / f"{key}.txt"
    placeholder = "\0source\0"
    if stored.is_file() and said.is_file():
        shutil.copyfile(stored, cwd / command.output)
        return Ran(0, said.read_text(encoding="utf-8").replace(placeholder, str(student.source)))
    ran = student.run_line(line, cwd, deadline)
    if ran.status == 0 and not ran.timed_out and (cwd / command.output).is_file():
        cache.mkdir(exist_ok=True)
        temporary = cache / f"{key}.{threading.get_ident()}"
        shutil.copyfile(cwd / command.output, temporary)
        os.replace(temporary, stored)
        text = cache / f"{key}.{threading.get_ident()}.txt"
        text.write_text(ran.output.replace(str(student.source), placeholder), encoding="utf-8")
        os.replace(text, said)
    return Ran(ran.status, ran.output, ran.timed_out)


def _paths(student: Student, found: folders.Found) -> words_of.Paths:
    replacements = []
    for wanted, place in found.files.items():
        replacements.append((str(student.source / wanted), place))
    replacements += [(str(student.source) + "/", ""), (str(student.build) + "/", ""),
                     (str(student.box_dir) + "/", ""), (str(student.settings.project) + "/", ""),
                     (str(student.reference.build) + "/", "")]
    return words_of.Paths(replacements)


def grade_student(settings: Settings, reference: references.Reference, name: str,
                  folder: Path, probe_only: bool = False) -> StudentResult:
    """Grades one folder; with probe_only, only finds its files and compiles
    the interface probe (result.built then says the probe passed)."""
    student = Student(settings, reference, name, folder)
    if student.root.exists():
        shutil.rmtree(student.root)
    student.trusted.mkdir(parents=True)
    found = folders.find(folder, reference.files)
    result = StudentResult(name, folder, found)
    result.log = student.root / "log.txt"
    result.fingerprint = folders.fingerprint(folder, found.files) if found.files else ""
    if found.build_file:
        result.notes.append(
            f"Your {found.build_file} was not used: only your sources and headers are taken, "
            f"and built with the project's own build file for {reference.example}.")
    paths = _paths(student, found)
    try:
        if not found.complete:
            result.problem = found.problem()
            return result
        folders.lay_out(folder, found, student.source)
        _build(student, result, paths, probe_only)
        if result.built and not probe_only:
            _test(student, result, paths)
    finally:
        student.log(f"{name}: " + ("built" if result.built else f"not built: {result.problem}"))
        result.log.write_text("".join(student.log_parts), encoding="utf-8")
    return result


def _build(student: Student, result: StudentResult, paths: words_of.Paths,
           probe_only: bool = False) -> None:
    reference = student.reference
    settings = student.settings
    build = student.build
    build.mkdir(parents=True)
    student._dirs_for(reference.probe + reference.targets, build)
    for command in reference.targets:
        if command.shared:
            shutil.copy2(reference.build / command.output, build / command.output)
    for standard in references.STANDARDS:
        student._dirs_for(reference.program, student.box_dir / f"cxx{standard}")
    for test in reference.tests:
        Path(_rewrite(test.working_directory, reference, student.source, build)).mkdir(
            parents=True, exist_ok=True)
    student.box.prepare_box()
    deadline = time.monotonic() + settings.limits.build
    # 1. The interface probe: each member that differs, in one line.
    for command in reference.probe:
        ran = compile_cached(student, command, build, deadline)
        log = paths(ran.output)
        student.log(log)
        result.warnings += [line for line in words_of.warnings_of(log)
                            if line not in result.warnings]
        if ran.timed_out:
            result.problem = (f"the build did not finish within {settings.limits.build:g} s "
                              "(--build-timeout)")
            return
        if ran.status != 0:
            members = _probe_members(log)
            if members:
                result.problem = interface_problem(members)
                result.problem_details = [f"interface: {member}" for member in members]
                return
            classes = _undeclared(log)
            if classes:
                result.problem = f"interface: class {classes[0]} is not declared"
                result.problem_details = [
                    f"interface: class {name} is not declared in the headers that the tests "
                    "include" for name in classes]
                return
            result.problem = words_of.first_error(log)
            result.problem_details = [line for line in log.splitlines() if "error" in line]
            return
    if probe_only:
        result.built = True
        return
    # 2. The program and the unit tests.
    compiles = [command for command in reference.targets if command.compile and not command.shared]
    rest = [command for command in reference.targets if not command.compile]

    def compile_one(command):
        return student.run_line(_rewrite(command.line, reference, student.source, build), build,
                                deadline)

    with concurrent.futures.ThreadPoolExecutor(max(1, settings.build_jobs)) as pool:
        ran_all = list(pool.map(lambda command: compile_cached(student, command, build, deadline),
                                compiles))
    failed = None
    for ran in ran_all:
        log = paths(ran.output)
        student.log(log)
        result.warnings += [line for line in words_of.warnings_of(log)
                            if line not in result.warnings]
        if failed is None and (ran.timed_out or ran.status != 0):
            failed = (ran, log)
    if failed is None:
        for command in rest:
            ran = compile_one(command)
            log = paths(ran.output)
            student.log(log)
            if ran.timed_out or ran.status != 0:
                failed = (ran, log)
                break
    if failed is not None:
        ran, log = failed
        if ran.timed_out:
            result.problem = (f"the build did not finish within {settings.limits.build:g} s "
                              "(--build-timeout)")
        else:
            result.problem = words_of.first_error(log)
            if "Killed signal terminated program" in log:
                result.problem += (" (the compiler was stopped by a limit: processor time, "
                                   "--cpu-time, or memory, --memory)")
            result.problem_details = [line for line in log.splitlines()
                                      if re.search(r"error|undefined reference|note:|required from",
                                                   line)]
        return
    result.built = True
    _compile_standards(student)


def _compile_standards(student: Student) -> None:
    """Each standard's objects, compiled before the tests (and shared like
    the others); a standard whose compile fails or runs past its limit is
    told to its test, whose script then has nothing left to do."""
    reference = student.reference
    limit = student.settings.limits.slow_test
    compiles = [command for command in reference.program if command.compile]
    jobs = [(standard, command) for standard in references.STANDARDS for command in compiles]

    def compile_one(job):
        standard, command = job
        cwd = student.box_dir / f"cxx{standard}"
        made = references.Command(references.standard_commands([command], standard)[0],
                                  command.output, True)
        return compile_cached(student, made, cwd, time.monotonic() + limit)

    with concurrent.futures.ThreadPoolExecutor(max(1, student.settings.build_jobs)) as pool:
        done = list(pool.map(compile_one, jobs))
    student.standard_failures = {}
    for (standard, command), ran in zip(jobs, done):
        if standard in student.standard_failures:
            continue
        if ran.timed_out or ran.status != 0:
            student.standard_failures[standard] = ran


def _test(student: Student, result: StudentResult, paths: words_of.Paths) -> None:
    """Runs the full list of tests in one ctest run, each test a shell
    script of the engine's (step.script), and judges what each saw."""
    reference = student.reference
    settings = student.settings
    limits = settings.limits
    trusted = student.trusted
    records = trusted / "records"
    tests_dir = trusted / "tests"
    records.mkdir()
    tests_dir.mkdir()
    program = student.reference.program[-1].output
    expected = settings.project / "tests" / "output" / "expected" / f"{reference.example}.txt"
    # The reference's programs stand for the student's; every other file a
    # command names (an expected output) stays the project's.
    built = {str(reference.build / command.output): str(student.build / command.output)
             for command in reference.targets if not command.compile}
    lines = []
    commands = []
    for index, test in enumerate(reference.tests):
        limit = limits.slow_test if test.kind in ("valgrind", "standards") else limits.test
        record = records / str(index)
        if test.kind == "standards":
            standard = int(test.name.rsplit("cxx", 1)[1])
            cwd = student.box_dir / f"cxx{standard}"
            failed = getattr(student, "standard_failures", {}).get(standard)
            if failed is not None:
                # Its compile failed, or ran past the limit, before the tests.
                (records / f"{index}.build").write_text(failed.output, encoding="utf-8")
                status = steps.TIMED_OUT if failed.timed_out else failed.status
                spent = int(limit * 1000) if failed.timed_out else 0
                (records / f"{index}.status").write_text(f"build {status} {spent}\n")
                text = "#!/bin/sh\nexit 0\n"
            else:
                # The objects are made: the archive and the link, then the run.
                build_lines = [_rewrite(command.line, reference, student.source, cwd)
                               for command in reference.program if not command.compile]
                text = steps.script(record, student.box.command([str(cwd / program)], cwd),
                                    limit, student.box.command(
                                        ["/bin/sh", "-c", " && ".join(build_lines)], cwd))
            command = []
        else:
            cwd = Path(_rewrite(test.working_directory, reference, student.source, student.build))
            command = [built.get(word, word) for word in test.command]
            text = steps.script(record, student.box.command(steps.program_of(command), cwd),
                                limit)
        commands.append((command, limit))
        script = tests_dir / f"{index}.sh"
        script.write_text(text, encoding="utf-8")
        lines.append(f"add_test({_quote(test.name)} /bin/sh {_quote(str(script))})\n")
        lines.append(f"set_tests_properties({_quote(test.name)} PROPERTIES TIMEOUT "
                     f"{int(limit) + 60})\n")
    (tests_dir / "CTestTestfile.cmake").write_text("".join(lines), encoding="utf-8")
    junit = trusted / "junit.xml"
    done = subprocess.run([settings.ctest, "--test-dir", str(tests_dir), "-j",
                           str(max(1, settings.test_jobs)), "--output-junit", str(junit)],
                          capture_output=True, text=True, check=False)
    student.log(done.stdout + done.stderr)
    statuses = read_junit(junit)
    # Each test's record, judged here from what its script saw.
    crashed = []
    for index, test in enumerate(reference.tests):
        command, limit = commands[index]
        seen = steps.read(records / str(index), limit) if test.name in statuses else None
        if seen is None:
            continue
        record = steps.judge(test.kind, command, seen, expected)
        if (record["status"] is not None and record["status"] < 0 and settings.valgrind
                and test.kind in ("unit", "output")):
            crashed.append((index, command, record))
        (records / f"{index}.json").write_text(json.dumps(record), encoding="utf-8")
    _rerun_crashes(student, crashed, records)
    own = {Path(wanted).name: place for wanted, place in result.found.files.items()}
    result.verdicts = collect_verdicts(reference, statuses, records, paths, own)
    for item in result.verdicts:
        student.log(f"{'passed' if item.passed else item.outcome.upper()}: {item.name}"
                    + ("" if item.passed else f": {item.reason}") + "\n" + item.output)


def _rerun_crashes(student: Student, crashed, records: Path) -> None:
    """Each test that crashed, run once more under valgrind, whose report
    says where."""
    settings = student.settings
    reference = student.reference

    def rerun(item):
        index, command, record = item
        test = reference.tests[index]
        cwd = Path(_rewrite(test.working_directory, reference, student.source, student.build))
        ran = student.box.run([settings.valgrind, "-q", "--error-exitcode=1"]
                              + steps.program_of(command), cwd, settings.limits.slow_test)
        record["rerun_output"] = ran.output
        (records / f"{index}.json").write_text(json.dumps(record), encoding="utf-8")

    with concurrent.futures.ThreadPoolExecutor(max(1, settings.test_jobs)) as pool:
        list(pool.map(rerun, crashed))


def read_junit(junit: Path) -> Dict[str, str]:
    """Each test's status in ctest's own JUnit file: run, fail, notrun..."""
    statuses: Dict[str, str] = {}
    try:
        for case in ElementTree.parse(junit).getroot().iter("testcase"):
            statuses[case.get("name", "")] = case.get("status", "")
    except (OSError, ElementTree.ParseError):
        return {}
    return statuses


def collect_verdicts(reference: references.Reference, statuses: Dict[str, str], records: Path,
                     paths: words_of.Paths, own: Dict[str, str]) -> List[words_of.Verdict]:
    """A verdict for every test of the full list, in its order: a test that
    ctest did not report, or whose record is missing, did not run."""
    found = []
    for index, test in enumerate(reference.tests):
        record = None
        record_file = records / f"{index}.json"
        if test.name in statuses and record_file.is_file():
            try:
                record = json.loads(record_file.read_text(encoding="utf-8"))
            except ValueError:
                record = None
        item = words_of.from_record(test.name, words_of.test_words(reference.example, test.name),
                                    test.kind, record, paths, own)
        item.hint = _hint(reference.example, item)
        found.append(item)
    return found


def _hint(example: str, item: words_of.Verdict) -> str:
    """A word for a learner on a failure whose cause is a common slip."""
    if item.passed:
        return ""
    match = re.search(r"^([a-z_]+): cannot write", item.output, re.M)
    if match and match.group(1) != example and match.group(1) in examples.names():
        return (f"your program names itself {match.group(1)} in its error message; as this "
                f"example it is {example}")
    return ""


# A class -------------------------------------------------------------------

def prepare(settings: Settings, reuse: bool = False) -> references.Reference:
    """The tools checked and the example's reference build made (or, with
    reuse, read back from an earlier run when nothing changed)."""
    check_tools(settings)
    # The compiles shared by students with the same inputs, for this run.
    if (settings.work / "cache").exists():
        shutil.rmtree(settings.work / "cache")
    build = settings.work / "reference"
    if settings.saved:
        return _from_saved(settings, build)
    saved = settings.work / "reference.json"
    if reuse and saved.is_file() and (build / "build.ninja").is_file():
        try:
            subprocess.run([settings.ninja, "-C", str(build), settings.example], check=True,
                           capture_output=True, timeout=settings.limits.configure)
            data = json.loads(saved.read_text(encoding="utf-8"))
            if data.get("settings") == _settings_key(settings):
                return references.from_json(data["reference"])
        except (subprocess.SubprocessError, ValueError, KeyError, OSError):
            pass
    try:
        reference = references.make(settings.project, settings.example, build, settings.cxx,
                                    settings.valgrind, settings.cmake_args,
                                    settings.limits.configure, settings.cmake, settings.ctest,
                                    settings.ninja)
    except references.ReferenceError as error:
        raise GradingError(f"Nothing is graded: {error}") from error
    if not any(test.kind == "valgrind" for test in reference.tests):
        raise GradingError("Nothing is graded: the project's build lists no valgrind test for "
                           f"{settings.example}: valgrind was not found by its build")
    saved.write_text(json.dumps({"settings": _settings_key(settings),
                                 "reference": references.to_json(reference)}), encoding="utf-8")
    return reference


def _from_saved(settings: Settings, build: Path) -> references.Reference:
    """A check kit's reference: its project configured here, with the
    saved full list of tests."""
    try:
        saved = json.loads(Path(settings.saved).read_text(encoding="utf-8"))
        if saved["example"] != settings.example:
            raise ValueError(f"it is {saved['example']}'s, not {settings.example}'s")
        return references.from_saved(settings.project, saved, build, settings.cxx,
                                     settings.valgrind, settings.cmake_args,
                                     settings.limits.configure, settings.cmake, settings.ctest,
                                     settings.ninja)
    except (OSError, ValueError, KeyError, TypeError) as error:
        raise GradingError(f"Nothing is graded: the saved list of tests {settings.saved} "
                           f"cannot be read: {error}") from error
    except references.ReferenceError as error:
        raise GradingError(f"Nothing is graded: {error}") from error


def _settings_key(settings: Settings):
    return [str(settings.project), settings.example, settings.cxx, settings.valgrind,
            settings.cmake_args]


def flag_matches(results: List[StudentResult], settings: Settings,
                 reference: references.Reference) -> None:
    """Lists, for each folder, the others whose sources are the same once
    normalised, and the example's own code or its start if it is that."""
    own = {}
    example_dir = settings.project / settings.example
    own[folders.fingerprint(example_dir, {name: name for name in reference.files})] = \
        "the example's own code"
    for item in examples.load(settings.project):
        if item.name == settings.example and item.counterpart:
            start = settings.project / item.counterpart
            found = folders.find(start, reference.files)
            if found.files:
                own.setdefault(folders.fingerprint(start, found.files),
                               f"the start ({item.counterpart}'s code)")
    for result in results:
        if not result.fingerprint:
            continue
        if result.fingerprint in own:
            result.matches.append(own[result.fingerprint])
        for other in results:
            if other is not result and other.fingerprint == result.fingerprint:
                result.matches.append(other.name)


def grade_folders(settings: Settings, reference: references.Reference,
                  students: List[tuple], jobs: int, progress=None) -> List[StudentResult]:
    results: Dict[str, StudentResult] = {}
    with concurrent.futures.ThreadPoolExecutor(max(1, jobs)) as pool:
        futures = {pool.submit(grade_student, settings, reference, name, folder): name
                   for name, folder in students}
        for future in concurrent.futures.as_completed(futures):
            result = future.result()
            results[result.name] = result
            if progress:
                progress(result)
    return [results[name] for name, _ in students]
