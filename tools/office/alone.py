"""Builds of an example folder alone: a copy of the folder, in the build
tree, configured and built on its own with this build's compiler,
toolchain, flags and warnings, and its program checked.

    python3 -m office.alone --settings FILE <test name>

The test's name says what is built and checked, and is all that says it:

  <example>.alone.cxx<NN>   the example's folder, built as C++NN (11, 14, 17,
                            20 or 23): every compile command must carry that
                            standard's -std= flag, in the compiler's own
                            spelling, and the program must print exactly its
                            expected output;
  <example>.exercise.<n>    exercise n of the example's README, as the
                            Markdown reader reads it: its edits are made to
                            the copy, and its kind says what must happen
                            (see run_exercise); what its build and its
                            run observed is written first, to
                            <work folder>/<test name>/observed.json, which
                            the quiz reads (see Observation);
  <example>.exercises       stands for the exercises of a README that the
                            reader rejects, and fails with its findings.

    python3 -m office.alone --settings FILE exercises

prints one line for each exercise test, "<name> <kind> <setup>", where
<setup> is the standards build whose tree the exercise reuses, or "-".

    python3 -m office.alone --settings FILE registered

checks the tests as the build registered them: each test named as a build
alone runs this runner on its own name, and each example has its five
standards builds.

The settings file is written by the build, with office_alone_settings
(cmake/Alone.cmake): the tests' (tests/alone) and the course packs'.
Each copy and its build tree stay in the work folder between runs: a file of
the copy is written only when its contents change, and the copy is
configured again only when its configure command changes, so a second run
with nothing changed compiles nothing.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import sys
from dataclasses import dataclass
from pathlib import Path
from typing import Dict, List, Optional, Sequence

from office import check, markdown, process
from office.edit import EditError, replace_once

STANDARDS = (11, 14, 17, 20, 23)
# The spellings of each standard's -std= flag: the name, and the name that
# compilers used before the standard was published (GCC 12 and Clang 14
# still write c++2b for C++23).
SPELLINGS = {11: ("11", "0x"), 14: ("14", "1y"), 17: ("17", "1z"), 20: ("20", "2a"),
             23: ("23", "2b")}
# The standard the examples are built as by default, and so their exercises.
EXERCISE_STANDARD = 17


class AloneError(Exception):
    """A build or a check failed; the message says which, and why."""


@dataclass
class Settings:
    """What the build passes on to every build of a folder alone."""

    project_dir: Path
    work_dir: Path
    build_dir: Path
    cmake: str
    ctest: str
    generator: str
    make_program: str
    toolchain: str
    cxx: str
    cxx_flags: str
    linker_flags: str
    sanitizer_flags: str
    warnings_as_errors: str
    executable_suffix: str
    emulator: List[str]
    valgrind: List[str]
    line_end: str
    examples: Dict[str, Path]  # each example's name, and the folder its standards builds copy
    exercises: bool  # whether this build runs the README exercises

    @classmethod
    def load(cls, path) -> "Settings":
        data = json.loads(Path(path).read_text(encoding="utf-8"))
        data["project_dir"] = Path(data["project_dir"])
        data["work_dir"] = Path(data["work_dir"])
        data["build_dir"] = Path(data["build_dir"])
        data["examples"] = {name: Path(folder) for name, folder in data["examples"].items()}
        return cls(**data)

    def expected_output(self, example: str) -> Path:
        return self.project_dir / "tests" / "output" / "expected" / f"{example}.txt"

    def readme(self, example: str) -> Path:
        return self.project_dir / example / "README.md"


# The names of the tests.

@dataclass(frozen=True)
class TestName:
    example: str
    kind: str  # "standard", "exercise" or "exercises"
    number: int = 0  # the standard, or the exercise's number

    def __str__(self):
        if self.kind == "standard":
            return f"{self.example}.alone.cxx{self.number}"
        if self.kind == "exercise":
            return f"{self.example}.exercise.{self.number}"
        return f"{self.example}.exercises"


def parse_name(name: str) -> TestName:
    """What a test's name says it builds; AloneError for any other name."""
    match = re.fullmatch(r"([a-z][a-z0-9_]*)\.alone\.cxx([0-9]+)", name)
    if match:
        standard = int(match.group(2))
        if standard not in STANDARDS or match.group(2) != str(standard):
            raise AloneError(f"{name}: C++{match.group(2)} is not one of the standards "
                             f"{', '.join(map(str, STANDARDS))}")
        return TestName(match.group(1), "standard", standard)
    match = re.fullmatch(r"([a-z][a-z0-9_]*)\.exercise\.([1-9][0-9]*)", name)
    if match:
        return TestName(match.group(1), "exercise", int(match.group(2)))
    match = re.fullmatch(r"([a-z][a-z0-9_]*)\.exercises", name)
    if match:
        return TestName(match.group(1), "exercises")
    raise AloneError(f"{name} is not the name of a build alone: <example>.alone.cxx<NN>, "
                     "<example>.exercise.<n> or <example>.exercises")


def standard_flags(standard: int) -> List[str]:
    """The -std= flags that mean exactly this standard, without the GNU
    extensions, which the examples turn off."""
    return [f"-std=c++{spelling}" for spelling in SPELLINGS[standard]]


def check_standard(compile_commands: Path, standard: int, program: str) -> None:
    """Every source was compiled as this standard, and as nothing else: each
    compile command holds one -std= flag or more, and each is one of the
    standard's spellings."""
    try:
        entries = json.loads(compile_commands.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        raise AloneError(f"{compile_commands} cannot be read: {error}") from error
    if not entries:
        raise AloneError(f"{compile_commands} lists no compile command")
    allowed = standard_flags(standard)
    wrong = []
    for entry in entries:
        words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        used = [word for word in words if word.startswith("-std=")]
        if not used or any(flag not in allowed for flag in used):
            source = Path(entry["file"]).name
            wrong.append(f"{source} with {' '.join(used) if used else 'no -std= flag'}")
    if wrong:
        raise AloneError(f"{program} must be built as C++{standard} ({' or '.join(allowed)}), "
                         f"but compiled {'; '.join(wrong)}")


# The copy and its build.

def copy_folder(source: Path, target: Path, edits=(), where: str = "") -> List[str]:
    """Copies the folder's files (build trees at its top left out), each
    written only when its contents differ, with the edits made; and removes
    any file of the copy that the folder no longer has. Returns the paths,
    within the folder, of the files copied."""
    files = {}
    for path in sorted(source.rglob("*")):
        relative = path.relative_to(source).as_posix()
        if relative.startswith("build") or not path.is_file():
            continue
        files[relative] = path.read_bytes()
    for edit in edits:
        if edit.file not in files:
            raise AloneError(f"{where} edits {edit.file}, which is not a file of {source}")
        text = files[edit.file].decode("utf-8")
        try:
            text = replace_once(text, edit.before, edit.after, f"{edit.file} ({where})")
        except EditError as error:
            raise AloneError(str(error)) from error
        files[edit.file] = text.encode("utf-8")
    for relative, data in files.items():
        write_if_changed(target / relative, data)
    if target.is_dir():
        for path in target.rglob("*"):
            if path.is_file() and path.relative_to(target).as_posix() not in files:
                path.unlink()
    return list(files)


def write_if_changed(path: Path, data: bytes) -> None:
    if path.is_file() and path.read_bytes() == data:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def configure_command(settings: Settings, source: Path, binary: Path, standard: int,
                      sanitized: bool = False) -> List[str]:
    cxx_flags, linker_flags = settings.cxx_flags, settings.linker_flags
    if sanitized:
        cxx_flags = f"{cxx_flags} {settings.sanitizer_flags}".strip()
        linker_flags = f"{linker_flags} {settings.sanitizer_flags}".strip()
    command = [settings.cmake, "-S", str(source), "-B", str(binary), "-DCMAKE_BUILD_TYPE=Debug",
               "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", f"-DCMAKE_CXX_STANDARD={standard}"]
    for value, option in ((settings.generator, "-G"),
                          (settings.make_program, "-DCMAKE_MAKE_PROGRAM="),
                          (settings.toolchain, "-DCMAKE_TOOLCHAIN_FILE="),
                          (settings.cxx, "-DCMAKE_CXX_COMPILER="),
                          (cxx_flags, "-DCMAKE_CXX_FLAGS="),
                          (linker_flags, "-DCMAKE_EXE_LINKER_FLAGS="),
                          (settings.warnings_as_errors, "-DCMAKE_COMPILE_WARNING_AS_ERROR=")):
        if value:
            command += [option, value] if option == "-G" else [option + value]
    return command


def run_step(what: str, command: Sequence[str], cwd=None) -> process.Finished:
    finished = process.run(command, cwd=cwd)
    if finished.status != 0:
        raise AloneError(f"{what} failed ({finished.describe()}):\n{output_of(finished)}")
    return finished


def output_of(finished: process.Finished) -> str:
    return (finished.stdout + finished.stderr).decode("utf-8", "replace")


def configure(settings: Settings, source: Path, binary: Path, standard: int, program: str,
              sanitized: bool = False) -> None:
    """Configures the copy, unless its build tree was configured by the
    same command last time."""
    command = configure_command(settings, source, binary, standard, sanitized)
    stamp = binary.parent / "configured.json"
    wanted = json.dumps(command)
    if (binary / "CMakeCache.txt").is_file() and stamp.is_file() \
            and stamp.read_text(encoding="utf-8") == wanted:
        return
    if binary.exists():
        shutil.rmtree(binary)
    if stamp.exists():
        stamp.unlink()
    run_step(f"configuring {program}", command)
    stamp.write_text(wanted, encoding="utf-8")


def build_command(settings: Settings, binary: Path) -> List[str]:
    return [settings.cmake, "--build", str(binary)]


def program_path(settings: Settings, binary: Path, program: str) -> Path:
    return binary / f"{program}{settings.executable_suffix}"


def checked(options: Sequence[str], command: Sequence[str], seen=None):
    """Runs the command and checks it as office.check does, with its
    options: how it ended, and what failed, in its words. seen, if given,
    is told how it ended before anything is checked."""
    args = check.parse([*options, "--", *command])
    finished = process.run(args.command, timeout=args.timeout)
    if seen is not None:
        seen(finished)
    return finished, check.failures_of(args, finished)


def check_output(settings: Settings, expected: Path, run: Sequence[str], what: str,
                 seen=None) -> None:
    _, failures = checked(["--stdout", str(expected), "--line-end", settings.line_end], run,
                          seen)
    if failures:
        raise AloneError(f"{what}:\n" + "".join(f"{failure}\n" for failure in failures))


# The standards builds.

def run_standard(settings: Settings, name: TestName) -> None:
    if name.example not in settings.examples:
        raise AloneError(f"{name}: {name.example} is not an example of this build")
    folder = settings.examples[name.example]
    expected = settings.expected_output(name.example)
    if not expected.is_file():
        raise AloneError(f"{name}: {name.example} has no expected output {expected} to check "
                         "its program against (the test examples.complete names what to add)")
    work = settings.work_dir / str(name)
    source, binary = work / name.example, work / "build"
    copy_folder(folder, source)
    configure(settings, source, binary, name.number, name.example)
    run_step(f"building {name.example}", build_command(settings, binary))
    check_standard(binary / "compile_commands.json", name.number, name.example)
    # What the exercises that reuse this build tree read: the folder it was
    # copied from.
    write_if_changed(work / "origin.txt", str(folder).encode("utf-8"))
    run = [*settings.emulator, str(program_path(settings, binary, name.example))]
    check_output(settings, expected, run,
                 f"{name.example}, built as C++{name.number}, does not print exactly {expected}")


# The exercises.

def where_of(readme: Path, exercise) -> str:
    return f'exercise {exercise.number} of {readme} ("{exercise.heading}")'


def read_exercises(readme: Path):
    """The exercises of a README, as the one Markdown reader reads them;
    AloneError with the reader's findings if it rejects the README."""
    try:
        document = markdown.read_file(readme)
    except (OSError, markdown.CmarkError) as error:
        raise AloneError(f"{readme} cannot be read: {error}") from error
    if document.errors:
        raise AloneError(f"{readme}: the Markdown reader rejects it, so its exercises are not "
                         "run:\n" + "".join(f"{readme}:{error}\n" for error in document.errors))
    return document.exercises


def setup_of(settings: Settings, example: str, exercise) -> str:
    """The standards build whose tree an exercise reuses, or "": one that
    edits main.cpp alone, in a build that is not the sanitizers' own,
    compiles main.cpp again and links it with the classes that the build of
    the unchanged folder as C++17 compiled. A finding needs the classes
    built with the sanitizers too, so it is built whole."""
    if exercise.kind == "finding" or os.name != "posix" or settings.generator != "Ninja":
        return ""
    if settings.examples.get(example) != settings.project_dir / example:
        return ""  # another folder is built in the example's place
    if any(edit.file != "main.cpp" for edit in exercise.edits):
        return ""
    return str(TestName(example, "standard", EXERCISE_STANDARD))


def list_exercises(settings: Settings, settings_file: Optional[Path] = None) -> List[str]:
    """One line for each exercise test: its name, kind and setup. ctest
    asks for them each time it starts, so they are kept in the work folder
    with what they were read from (each README, the settings and this
    runner's and the reader's code, by size and time of change), and read
    again only when one of those has changed."""
    if not settings.exercises:
        return []
    sources = [settings.readme(example) for example in settings.examples]
    sources += [Path(__file__), Path(markdown.__file__)] + ([settings_file] if settings_file else [])
    key = [[str(path), *stamp_of(path)] for path in sources]
    kept = settings.work_dir / "exercises.json"
    try:
        cached = json.loads(kept.read_text(encoding="utf-8"))
        if cached["read_from"] == key:
            return cached["tests"]
    except (OSError, ValueError, KeyError, TypeError):
        pass
    lines = read_exercise_tests(settings)
    kept.parent.mkdir(parents=True, exist_ok=True)
    kept.write_text(json.dumps({"read_from": key, "tests": lines}), encoding="utf-8")
    return lines


def stamp_of(path: Path) -> List[int]:
    try:
        status = path.stat()
    except OSError:
        return [-1, -1]
    return [status.st_size, status.st_mtime_ns]


def read_exercise_tests(settings: Settings) -> List[str]:
    lines = []
    for example in settings.examples:
        readme = settings.readme(example)
        if not readme.is_file():
            continue  # which the test examples.complete reports
        try:
            exercises = read_exercises(readme)
        except AloneError:
            lines.append(f"{TestName(example, 'exercises')} error -")
            continue
        for exercise in exercises:
            # A leak is found under valgrind, which a build with the
            # sanitizers has not.
            if exercise.kind == "leak" and not settings.valgrind:
                continue
            name = TestName(example, "exercise", exercise.number)
            lines.append(f"{name} {exercise.kind} {setup_of(settings, example, exercise) or '-'}")
    return lines


def ninja_escape(text: str) -> str:
    return text.replace("$", "$$").replace(" ", "$ ").replace(":", "$:").replace("\n", "$\n")


def ninja_command(words: Sequence[str]) -> str:
    return " ".join(shlex.quote(word) for word in words).replace("$", "$$")


def replayed_build(settings: Settings, example: str, work: Path) -> Optional[Path]:
    """The build of an exercise that edits main.cpp alone, from the tree of
    the unchanged folder built as C++17: a build file of two steps, the
    compile command of main.cpp and the link command of the program, each
    exactly as that tree's own, with only the source, the object and the
    program put in the exercise's folder. Returns the build file's folder,
    or None if that tree cannot be used: not built, built from another
    folder or with other settings, or with commands of another shape."""
    setup = settings.work_dir / str(TestName(example, "standard", EXERCISE_STANDARD))
    source, binary = setup / example, setup / "build"
    folder = settings.project_dir / example
    try:
        if (setup / "origin.txt").read_text(encoding="utf-8") != str(folder):
            return None
        configured = (setup / "configured.json").read_text(encoding="utf-8")
        entries = json.loads((binary / "compile_commands.json").read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return None
    if configured != json.dumps(configure_command(settings, source, binary, EXERCISE_STANDARD)):
        return None
    # The tree must be built from the copy as it is: nothing left to do.
    dry_run = process.run([settings.make_program, "-C", str(binary), "-n"])
    if dry_run.status != 0 or b"no work to do" not in dry_run.stdout:
        return None
    # The tree must be of the folder as it is now, every file the same.
    for path in folder.rglob("*"):
        relative = path.relative_to(folder).as_posix()
        if path.is_file() and not relative.startswith("build"):
            copied = source / relative
            if not copied.is_file() or copied.read_bytes() != path.read_bytes():
                return None
    main_source = str(source / "main.cpp")
    entry = next((entry for entry in entries if entry.get("file") == main_source), None)
    if entry is None or Path(entry.get("directory", "")) != binary:
        return None
    words = shlex.split(entry["command"])
    if "-o" not in words:
        return None
    main_object = words[words.index("-o") + 1]
    program = example + settings.executable_suffix

    def final_command(target: str) -> Optional[List[str]]:
        finished = process.run([settings.make_program, "-C", str(binary), "-t", "commands", "-s",
                                target])
        lines = finished.stdout.decode("utf-8", "replace").strip().splitlines()
        if finished.status != 0 or len(lines) != 1:
            return None
        command = shlex.split(lines[0])
        # CMake wraps a link command in ": && ... && :".
        if command[:2] == [":", "&&"] and command[-2:] == ["&&", ":"]:
            command = command[2:-2]
        if any(word in ("&&", "||", ";", "|", "&", ">", "<") for word in command):
            return None
        return command

    compile_words, link_words = final_command(main_object), final_command(program)
    if compile_words is None or link_words is None:
        return None
    edited, obj, exe = work / "main.cpp", work / "main.cpp.o", work / program
    replaced = {main_source: str(edited), main_object: str(obj), program: str(exe)}
    compile_words = [replaced.get(word, word) for word in compile_words]
    if "-MF" not in compile_words or str(edited) not in compile_words:
        return None
    depfile = compile_words.index("-MF") + 1
    compile_words[depfile] = f"{obj}.d"
    if main_object not in link_words or program not in link_words:
        return None
    # What else the link reads, made by that tree: the classes' library.
    inputs = [str(binary / word) for word in link_words[1:]
              if word not in (main_object, program) and not word.startswith("-")
              and not Path(word).is_absolute() and (binary / word).is_file()]
    link_words = [replaced.get(word, word) for word in link_words]
    cd = ninja_command(["cd", str(binary)]) + " && "
    implicit = " | " + " ".join(ninja_escape(path) for path in inputs) if inputs else ""
    text = ("# Written by office.alone: the compile and link commands of the build of\n"
            f"# the unchanged folder as C++{EXERCISE_STANDARD}, {binary}, for the edited main.cpp.\n"
            "rule compile\n"
            f"  command = {cd}{ninja_command(compile_words)}\n"
            f"  depfile = {ninja_escape(str(obj))}.d\n"
            "  deps = gcc\n"
            "rule link\n"
            f"  command = {cd}{ninja_command(link_words)}\n"
            f"build {ninja_escape(str(obj))}: compile {ninja_escape(str(edited))}\n"
            f"build {ninja_escape(str(exe))}: link {ninja_escape(str(obj))}{implicit}\n")
    write_if_changed(work / "build.ninja", text.encode("utf-8"))
    return work


def text_of(data: bytes) -> str:
    return data.decode("utf-8", "replace")


class Observation:
    """What an exercise's build and run observed, written to observed.json
    in the exercise's work folder as soon as it is known, before anything
    is checked, so that it is there when the check fails too (the quiz,
    office.quiz, reads it): whether it built, what the build printed if it
    did not, and the program's exit status (negative: the signal that ended
    it) and output. An observation of an earlier run is removed first."""

    def __init__(self, work: Path, name: TestName, kind: str):
        self.path = work / "observed.json"
        self.name, self.kind = name, kind
        if self.path.exists():
            self.path.unlink()

    def write(self, built: bool, build_output: str = "",
              ran: Optional[process.Finished] = None) -> None:
        data = {"test": str(self.name), "kind": self.kind, "built": built}
        if not built:
            data["build_output"] = build_output
        data["status"] = ran.status if ran is not None else None
        data["stdout"] = text_of(ran.stdout) if ran is not None else ""
        data["stderr"] = text_of(ran.stderr) if ran is not None else ""
        self.path.parent.mkdir(parents=True, exist_ok=True)
        self.path.write_text(json.dumps(data, indent=1) + "\n", encoding="utf-8")

    def build_failed(self, finished: process.Finished) -> None:
        self.write(False, output_of(finished))

    def ran(self, finished: process.Finished) -> None:
        self.write(True, ran=finished)


def run_exercise(settings: Settings, name: TestName) -> str:
    """Makes the exercise's edits to a copy of the example's folder, builds
    it, and checks what its answer says, by its kind:

      output      the program prints exactly the answer, and exits 0;
      finding     built with the sanitizers, the program fails, and what it
                  prints names the answer;
      leak        run under valgrind, the program fails, and valgrind's
                  report names the answer;
      no-compile  the copy configures, but does not build, and the build's
                  messages match the exercise's diagnostic.

    What the build, and the run if it built, observed is written to
    observed.json first (Observation), the check's verdict aside; a leak's
    run is valgrind's. Returns what held, in words."""
    if name.example not in settings.examples:
        raise AloneError(f"{name}: {name.example} is not an example of this build")
    if not settings.exercises:
        raise AloneError(f"{name}: this build runs no exercises: they are built and run "
                         "natively only")
    readme = settings.readme(name.example)
    exercises = read_exercises(readme)
    if name.number > len(exercises):
        raise AloneError(f"{name}: {readme} has {len(exercises)} exercises, not "
                         f"{name.number}; configure again, or run ctest anew, to update the "
                         "list of tests")
    exercise = exercises[name.number - 1]
    where = where_of(readme, exercise)
    if exercise.kind not in markdown.KINDS:
        raise AloneError(f"{where} has no kind that the runner knows: '{exercise.kind}'")
    folder = settings.project_dir / name.example
    work = settings.work_dir / str(name)
    program = name.example
    edits = list(exercise.edits)
    observation = Observation(work, name, exercise.kind)

    build_dir = None
    if setup_of(settings, name.example, exercise):
        # The edited main.cpp, its object and the program, beside the build
        # file that makes them (a whole copy's tree would be work/build).
        relinked = work / "main_only"
        write_if_changed(relinked / "main.cpp", copy_of_main(folder, edits, where))
        build_dir = replayed_build(settings, name.example, relinked)
        if build_dir is not None:
            build = [settings.make_program, "-C", str(relinked)]
            run_program = [str(relinked / (program + settings.executable_suffix))]
    how = (f"main.cpp alone compiled again, with the tree of "
           f"{TestName(name.example, 'standard', EXERCISE_STANDARD)}")
    if build_dir is None:
        how = "the whole copy built"
        source, binary = work / program, work / "build"
        copy_folder(folder, source, edits, where)
        configure(settings, source, binary, EXERCISE_STANDARD, program,
                  sanitized=exercise.kind == "finding")
        build = build_command(settings, binary)
        run_program = [str(program_path(settings, binary, program))]

    if exercise.kind == "no-compile":
        def seen(finished: process.Finished) -> None:
            if finished.status != 0:
                observation.build_failed(finished)
            else:
                observation.ran(process.run(run_program))

        finished, failures = checked(["--status", "nonzero", "--prints", exercise.diagnostic],
                                     build, seen)
        if finished.status == 0:
            raise AloneError(f"{where} must not compile, but it built")
        if failures:
            raise AloneError(f"{where} failed to build, but without a message that matches "
                             f"'{exercise.diagnostic}'; the build's messages:\n"
                             f"{output_of(finished)}")
        return f"does not compile, with the diagnostic its answer gives ({how})"
    built = process.run(build)
    if built.status != 0:
        observation.build_failed(built)
        raise AloneError(f"building {where} failed ({built.describe()}):\n{output_of(built)}")
    if exercise.kind == "output":
        expected = work / "expected.txt"
        write_if_changed(expected, exercise.answer.encode("utf-8"))
        check_output(settings, expected, run_program,
                     f"{where}: the program does not print exactly the answer", observation.ran)
        return f"prints exactly the answer ({how})"
    if exercise.kind == "leak":
        if not settings.valgrind:
            raise AloneError(f"{where} is checked under valgrind, which this build has not")
        run_program = [*settings.valgrind, *run_program]
    finding = exercise.answer.strip()
    finished, failures = checked(["--status", "nonzero", "--prints", re.escape(finding)],
                                 run_program, observation.ran)
    if failures:
        raise AloneError(f"{where}: the program must fail and report '{finding}'; it ended "
                         f"with {finished.describe()}, and printed:\n{output_of(finished)}")
    return f"fails and reports '{finding}' ({how})"


def copy_of_main(folder: Path, edits, where: str) -> bytes:
    text = (folder / "main.cpp").read_text(encoding="utf-8")
    for edit in edits:
        try:
            text = replace_once(text, edit.before, edit.after, f"{edit.file} ({where})")
        except EditError as error:
            raise AloneError(str(error)) from error
    return text.encode("utf-8")


# The tests as the build registers them.

def check_registered(settings: Settings) -> int:
    """Every test named as a build alone runs the runner on its own name,
    and every example has a standards build of each standard: ctest lists
    the tests of this build, with their commands. Returns how many tests
    were checked."""
    finished = process.run([settings.ctest, "--show-only=json-v1"], cwd=settings.build_dir)
    if finished.status != 0:
        raise AloneError(f"ctest cannot list the tests of {settings.build_dir} "
                         f"({finished.describe()}):\n{output_of(finished)}")
    tests = json.loads(finished.stdout.decode("utf-8"))["tests"]
    wrong, names = [], set()
    for test in tests:
        try:
            parse_name(test["name"])
        except AloneError:
            continue
        names.add(test["name"])
        command = test.get("command", [])
        if "office.alone" not in command or command[-1] != test["name"]:
            wrong.append(f"{test['name']} runs: {' '.join(command)}")
    missing = [str(TestName(example, "standard", standard)) for example in settings.examples
               for standard in STANDARDS
               if str(TestName(example, "standard", standard)) not in names]
    if wrong:
        raise AloneError("each build alone must run office.alone on the test's own name, "
                         "which says what it builds; these do not:\n" + "\n".join(wrong))
    if missing:
        raise AloneError("these standards builds are not registered: " + ", ".join(missing))
    return len(names)


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m office.alone",
                                     description="Builds a copy of an example folder alone "
                                                 "and checks it, as the test's name says.")
    parser.add_argument("--settings", required=True, type=Path)
    parser.add_argument("name", help="the test's name, or 'exercises' to list them")
    args = parser.parse_args(argv)
    settings = Settings.load(args.settings)
    try:
        if args.name == "exercises":
            for line in list_exercises(settings, args.settings):
                print(line)
            return 0
        if args.name == "registered":
            count = check_registered(settings)
            print(f"each of the {count} builds alone runs on its own name")
            return 0
        name = parse_name(args.name)
        if name.kind == "standard":
            run_standard(settings, name)
            print(f"{name}: {name.example} builds alone as C++{name.number} and prints "
                  "exactly its lines")
        elif name.kind == "exercise":
            print(f"{name}: {run_exercise(settings, name)}")
        else:
            read_exercises(settings.readme(name.example))
            raise AloneError(f"{name}: the Markdown reader now accepts "
                             f"{settings.readme(name.example)}; run ctest anew to list its "
                             "exercises")
    except AloneError as error:
        sys.stdout.flush()
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
