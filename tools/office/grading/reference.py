"""The project's own build of one example, made once per class: the
commands that build the example and its tests, and the full list of its
tests, which every student is then built and scored with.

The project is configured once (Ninja, Debug, warnings reported but not
made errors) and the example's program, unit-test program and interface
probe are built from the project's own folder. From that build come:
  - the commands that compile and link each target, as the project's own
    build files give them (ninja -t commands), each compile marked shared
    if its dependency file names no file of the example's folder: such an
    object (GoogleTest's main, the tests' support code) is compiled once per
    class and copied to each student, where every object that includes the
    example's headers must be compiled again for each student, as it holds
    the student's classes (one definition of each);
  - the example's tests (ctest --show-only), with their commands, labels and
    working folders, in which the student's build then stands for this one.

The project is configured with that example alone (OFFICE_ONLY_EXAMPLE),
and the tests it makes are the ones grading scores.

A check kit of a course pack holds no finished code of its example, so its
reference cannot be built there. When the pack is written, the project's
own reference is saved (to_saved: the interface files and the full list of
tests, made here by building the finished code); where the kit runs, its
own project (the example's build file, with the start in the example's
place) is configured but not built, and from_saved takes the commands that
build from it, as that machine makes them, and the tests from the saved
list: each test that this build lists with the command it has here, each
unit test that it cannot list unbuilt with its saved command. A test of
one list that the other has not stops it, so that a kit never tests fewer
tests than grading.
"""

import json
import re
import shlex
import subprocess
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional

STANDARDS = (11, 14, 17, 20, 23)


class ReferenceError(Exception):
    """The example cannot be built or tested here: nothing can be graded."""


@dataclass
class Command:
    line: str                 # a shell command, run in the build folder
    output: str               # what it writes, relative to the build folder
    compile: bool
    shared: bool = False      # the same for every student: copied, not run


@dataclass
class Test:
    name: str
    command: List[str]
    labels: List[str]
    working_directory: str
    kind: str                 # unit, output, valgrind or standards

    @property
    def short(self) -> str:
        return self.name.split(".", 1)[1]


@dataclass
class Reference:
    project: Path
    example: str
    build: Path
    probe: List[Command] = field(default_factory=list)
    targets: List[Command] = field(default_factory=list)    # program and unit tests
    program: List[Command] = field(default_factory=list)    # the program alone
    tests: List[Test] = field(default_factory=list)
    files: List[str] = field(default_factory=list)          # the interface files

    @property
    def example_dir(self) -> Path:
        return self.project / self.example

    def programs(self) -> List[str]:
        """The programs that the build's commands run, by the absolute
        paths they are named with (a link's ": && c++ ... && :" included)."""
        found: List[str] = []
        for command in self.probe + self.targets + self.program:
            words = [word for word in shlex.split(command.line) if word not in (":", "&&")]
            if words and words[0].startswith("/") and words[0] not in found:
                found.append(words[0])
        return found


def interface_files(example_dir: Path) -> List[str]:
    """The files a student hands in: the example's sources and headers, by
    their paths in the example's folder."""
    files = []
    for path in sorted(example_dir.rglob("*")):
        if path.is_file() and path.suffix in (".cpp", ".h", ".hpp", ".cc", ".cxx"):
            relative = path.relative_to(example_dir)
            if not relative.parts[0].startswith("build"):
                files.append(relative.as_posix())
    return files


def _run(command, what, timeout, cwd=None):
    try:
        done = subprocess.run([str(word) for word in command], cwd=cwd, capture_output=True,
                              text=True, timeout=timeout, check=False)
    except subprocess.TimeoutExpired:
        raise ReferenceError(f"{what} did not finish within {timeout:g} s "
                             "(--configure-timeout)") from None
    except OSError as error:
        raise ReferenceError(f"{what}: {command[0]} cannot be run: {error.strerror}") from None
    if done.returncode != 0:
        raise ReferenceError(f"{what} failed:\n{done.stdout}{done.stderr}")
    return done.stdout


def _output_of(line: str) -> str:
    words = shlex.split(line)
    if "-o" in words:
        return words[words.index("-o") + 1]
    if "qc" in words:
        return words[words.index("qc") + 1]
    return ""


def dependencies(build: Path, ninja: str) -> Dict[str, List[str]]:
    """Each object's files, as the compiler listed them when it was built
    (ninja keeps them, and removes the compiler's own dependency files)."""
    text = _run([ninja, "-C", build, "-t", "deps"], "listing the dependencies", 60)
    found: Dict[str, List[str]] = {}
    current = None
    for line in text.splitlines():
        if line and not line[0].isspace():
            current = line.split(":", 1)[0]
            found[current] = []
        elif line.strip() and current is not None:
            found[current].append(line.strip())
    return found


def commands_of(build: Path, target: str, example_dir: Path, ninja: str,
                known: Optional[Dict[str, List[str]]] = None) -> List[Command]:
    """The commands that build target; a compile is shared if its object
    names no file of the example's folder among its dependencies (one that
    was never built is taken to)."""
    text = _run([ninja, "-C", build, "-t", "commands", target],
                f"listing the commands of {target}", 60)
    prefix = str(example_dir) + "/"
    found = []
    for line in text.splitlines():
        if not line.strip():
            continue
        output = _output_of(line)
        compiling = " -c " in line and output.endswith(".o")
        command = Command(line, output, compiling)
        if compiling and known is not None and output in known:
            command.shared = not any(path.startswith(prefix) for path in known[output])
        found.append(command)
    return found


def _kind(labels: List[str]) -> str:
    for kind in ("valgrind", "unit", "output"):
        if kind in labels:
            return kind
    return labels[0] if labels else "unit"


def _configure(project: Path, example: str, build: Path, cxx: Optional[str],
               valgrind: Optional[str], cmake_args: List[str], timeout: float, cmake: str,
               ninja: str) -> List[str]:
    """Configures the project with the example alone, and gives the targets
    to build: its program, its unit tests and its interface probe."""
    configure = [cmake, "-S", project, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                 "-DCMAKE_COMPILE_WARNING_AS_ERROR=OFF", "-DOFFICE_TEST_ALONE=OFF",
                 f"-DOFFICE_ONLY_EXAMPLE={example}",
                 "-DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST",
                 f"-DCMAKE_MAKE_PROGRAM={ninja}"]
    if cxx:
        configure.append(f"-DCMAKE_CXX_COMPILER={cxx}")
    if valgrind:
        configure.append(f"-DVALGRIND_COMMAND={valgrind}")
    configure += cmake_args
    _run(configure, "configuring the project", timeout)
    targets = [example]
    if (project / "tests" / "unit" / f"{example}_test.cpp").is_file():
        # The project leaves the unit tests out without GoogleTest.
        known = _run([ninja, "-C", build, "-t", "targets", "all"], "listing the targets", 60)
        if not re.search(rf"^{re.escape(example)}_test: ", known, re.M):
            raise ReferenceError(f"GoogleTest was not found, so no unit test can run "
                                 f"(Debian, Ubuntu: sudo apt-get install libgtest-dev)")
        targets.append(f"{example}_test")
    if (project / "tests" / "interface" / f"{example}.cpp").is_file():
        targets.append(f"{example}_interface")
    return targets


def _commands(reference: Reference, targets: List[str], ninja: str,
              known: Optional[Dict[str, List[str]]]) -> None:
    """The reference's commands: the program's, the program's and the unit
    tests' together, and the probe's compiles."""
    build, example, example_dir = reference.build, reference.example, reference.example_dir
    reference.program = commands_of(build, example, example_dir, ninja, known)
    seen = set()
    for target in (name for name in targets if not name.endswith("_interface")):
        for command in commands_of(build, target, example_dir, ninja, known):
            if command.line not in seen:
                seen.add(command.line)
                reference.targets.append(command)
    if f"{example}_interface" in targets:
        reference.probe = [command for command in
                           commands_of(build, f"{example}_interface", example_dir, ninja)
                           if command.compile]


def _listed(build: Path, example: str, ctest: str, timeout: float) -> List[Test]:
    """The example's tests as ctest lists them, those that grading scores."""
    listed = json.loads(_run([ctest, "--test-dir", build, "--show-only=json-v1",
                              "-R", f"^{re.escape(example)}\\."],
                             f"listing {example}'s tests", timeout))
    tests = []
    for entry in listed.get("tests", []):
        properties = {item["name"]: item["value"] for item in entry.get("properties", [])}
        labels = properties.get("LABELS", [])
        if not any(label in ("unit", "output", "valgrind") for label in labels):
            continue
        tests.append(Test(entry["name"], entry.get("command", []), labels,
                          properties.get("WORKING_DIRECTORY", str(build)), _kind(labels)))
    return tests


def _no_unit_test(reference: Reference, targets: List[str]) -> None:
    if f"{reference.example}_test" in targets and \
            not any(test.kind == "unit" for test in reference.tests):
        raise ReferenceError(f"none of {reference.example}'s unit tests is listed: GoogleTest "
                             "did not build or list them")


def make(project: Path, example: str, build: Path, cxx: Optional[str], valgrind: Optional[str],
         cmake_args: List[str], timeout: float, cmake: str = "cmake", ctest: str = "ctest",
         ninja: str = "ninja") -> Reference:
    """Configures and builds the project's own example in build, and reads
    its commands and tests."""
    reference = Reference(project, example, build)
    targets = _configure(project, example, build, cxx, valgrind, cmake_args, timeout, cmake,
                         ninja)
    _run([ninja, "-C", build] + targets, f"building the project's own {example}", timeout)
    reference.files = interface_files(reference.example_dir)
    _commands(reference, targets, ninja, dependencies(build, ninja))
    reference.tests = _listed(build, example, ctest, timeout)
    for standard in STANDARDS:
        reference.tests.append(Test(f"{example}.alone.cxx{standard}", [], ["standards"],
                                    str(build), "standards"))
    _no_unit_test(reference, targets)
    return reference


BUILD = "${build}"


def to_saved(reference: Reference) -> Dict:
    """What a check kit keeps of the project's own reference: the interface
    files and the full list of tests, and each unit test's command, with
    the build folder written ${build}. Only the unit tests need it: a kit
    lists every other test itself, as its machine runs it."""
    prefix = str(reference.build) + "/"
    tests = []
    for test in reference.tests:
        entry = {"name": test.name, "kind": test.kind, "labels": test.labels}
        if test.kind == "unit":
            words = [test.working_directory] + test.command[:1]
            if not all(word == str(reference.build) or word.startswith(prefix) for word in words) \
                    or any(word.startswith("/") for word in test.command[1:]):
                raise ReferenceError(f"the unit test {test.name} names a file outside the build "
                                     f"folder, which a check kit cannot keep: {test.command}")
            entry["command"] = [word.replace(str(reference.build), BUILD, 1)
                                if word.startswith(str(reference.build)) else word
                                for word in test.command]
            entry["working_directory"] = test.working_directory.replace(
                str(reference.build), BUILD, 1)
        tests.append(entry)
    return {"about": "The full list of the tests of the check kit's example, saved from the "
                     "project's own build of its finished code, which the kit does not hold; "
                     "the grading engine builds a folder and runs these tests on it, as in "
                     "grading (office.grading.reference).",
            "example": reference.example, "files": reference.files, "tests": tests}


def from_saved(project: Path, saved: Dict, build: Path, cxx: Optional[str],
               valgrind: Optional[str], cmake_args: List[str], timeout: float,
               cmake: str = "cmake", ctest: str = "ctest", ninja: str = "ninja") -> Reference:
    """A check kit's reference: its project configured, not built, for the
    commands; the tests of the saved list (to_saved), each that this build
    lists as it lists it, and a unit test that it cannot list unbuilt as
    saved."""
    example = saved["example"]
    reference = Reference(project, example, build)
    targets = _configure(project, example, build, cxx, valgrind, cmake_args, timeout, cmake,
                         ninja)
    reference.files = list(saved["files"])
    _commands(reference, targets, ninja, None)
    listed = {test.name: test for test in _listed(build, example, ctest, timeout)}
    for entry in saved["tests"]:
        name, kind = entry["name"], entry["kind"]
        if name in listed:
            reference.tests.append(listed.pop(name))
        elif kind == "standards":
            reference.tests.append(Test(name, [], ["standards"], str(build), "standards"))
        elif kind == "unit" and entry.get("command"):
            reference.tests.append(Test(
                name, [word.replace(BUILD, str(build), 1) for word in entry["command"]],
                list(entry["labels"]), entry["working_directory"].replace(BUILD, str(build), 1),
                kind))
        else:
            raise ReferenceError(f"the saved list of {example}'s tests has {name}, which this "
                                 "build does not make")
    if listed:
        raise ReferenceError(f"this build makes {', '.join(listed)}, which the saved list of "
                             f"{example}'s tests has not")
    _no_unit_test(reference, targets)
    return reference


def standard_commands(program: List[Command], standard: int) -> List[str]:
    """The program's commands with each compile made as the given standard."""
    lines = []
    for command in program:
        line = command.line
        if command.compile:
            if re.search(r"-std=(c|gnu)\+\+\w+", line):
                line = re.sub(r"-std=(c|gnu)\+\+\w+", f"-std=c++{standard}", line)
            else:
                line = line.replace(" -c ", f" -std=c++{standard} -c ", 1)
        lines.append(line)
    return lines


def to_json(reference: Reference) -> Dict:
    return {
        "project": str(reference.project), "example": reference.example,
        "build": str(reference.build), "files": reference.files,
        "probe": [vars(command) for command in reference.probe],
        "targets": [vars(command) for command in reference.targets],
        "program": [vars(command) for command in reference.program],
        "tests": [vars(test) for test in reference.tests],
    }


def from_json(data: Dict) -> Reference:
    reference = Reference(Path(data["project"]), data["example"], Path(data["build"]))
    reference.files = data["files"]
    reference.probe = [Command(**command) for command in data["probe"]]
    reference.targets = [Command(**command) for command in data["targets"]]
    reference.program = [Command(**command) for command in data["program"]]
    reference.tests = [Test(**test) for test in data["tests"]]
    return reference
