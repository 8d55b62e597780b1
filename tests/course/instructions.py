"""Runs every command that the students' pack gives, as a student would:
the pack unzipped to a fresh folder, and nothing on the PATH but a
compiler, CMake and its build tools, and valgrind, and, for the check
kits, where the pack has them, Python and bubblewrap and the system's
tools that the grading engine calls (prlimit, timeout...); GoogleTest is
the system's library. No command can reach the checkout: its tools are
not on the module path of the pack's Python.

    python3 instructions.py --settings FILE

From the exercise guide (exercises.md), each command block is run from
the folder the sentence before it names ("from `one_to_one/code`"), and,
for a block that builds or runs an example, from each other example's
folder that the pack holds too, with its name; from each assignment, its
commands, from its example's folder, which must copy the start; from each
handout that has code, its own "Build and run this example alone". Every
command must end with status 0, and a run of an example's program print
exactly its lines; in "Undo an edit", main.cpp is edited between keeping
the clean copy and copying the file back, after which it must be the
original again. And, for each Your-turn exercise, its check kit's command
(from the guide's "Check your turn", the assignment and the kit's page,
each from the kit's folder check/): on the start, as the guide copies it,
it must fail and say why, run without bubblewrap, which it must say
first; on the finished code (the teachers' pack's) it must pass, in its
sandbox; and each time it must say the very words, and end with the
very status, of the mine workflow run from the checkout on the same folder
(office.grading.mine --folder), but for what differs between two runs of
one check (office.grading.kit.same_every_run), and say nothing of a
checkout. Each command is printed with its folder and how it ended.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import sys
import tempfile
import zipfile
from pathlib import Path

from office import examples, markdown, process
from office.grading import kit as kits

from check_pack import CHECKOUT_WORDS

# The programs a student needs, and those the compiler and the build tools
# call in turn; then, for the check kits, Python, bubblewrap, and what the
# grading engine runs each step with.
TOOLS = ["cmake", "ctest", "make", "ninja", "c++", "g++", "gcc", "cc", "cpp", "as", "ld",
         "ld.bfd", "ar", "ranlib", "nm", "objcopy", "strip", "valgrind", "valgrind.bin", "sh",
         "uname"]
KIT_TOOLS = ["python3", "bwrap", "prlimit", "setpriv", "unshare", "timeout", "date"]
# A build or a run of an example, which the guide gives for one example and
# which holds for each.
PER_EXAMPLE = ("Build and run an example alone", "With the sanitizers", "Under valgrind")


class Failed(Exception):
    pass


def tool_folder(where: Path, names, name="bin") -> Path:
    folder = where / name
    folder.mkdir()
    for name in names:
        # This Python itself, not a launcher script in front of it.
        found = sys.executable if name == "python3" else shutil.which(name)
        if found:
            (folder / name).symlink_to(found)
    return folder


def blocks_of(page: Path):
    """Each shell block of a page: the section it stands in, the folder the
    sentence before it names, and its commands."""
    document = markdown.read_file(page)
    result = []
    for block in document.code_blocks:
        if block.info != "sh":
            continue
        section = [h for h in document.headings if h.line < block.line][-1].text
        before = "".join(document.lines[max(0, block.line - 8):block.line - 1])
        folders = re.findall(r"[Ff]rom\s+`([^`]+)`", before)
        commands = [line for line in block.contents.splitlines() if line.strip()]
        result.append((section, folders[-1] if folders else None, commands))
    return result


class Runner:
    def __init__(self, pack: Path, env):
        self.pack, self.env, self.ran = pack, env, []

    def run(self, folder: str, command: str, expected: Path = None,
            fails: bool = False, env=None) -> process.Finished:
        cwd = self.pack / folder
        words = shlex.split(command)
        finished = process.run(words, cwd=cwd, env=env or self.env, timeout=900)
        self.ran.append(f"{folder}: {command}: {finished.describe()}")
        print(self.ran[-1], flush=True)
        output = (finished.stdout + finished.stderr).decode("utf-8", "replace")
        if fails:
            if finished.status != 1:
                raise Failed(f"from {folder}, `{command}` {finished.describe()}, where it must "
                             f"fail, with status 1:\n{output[-3000:]}")
            return finished
        if finished.status != 0:
            raise Failed(f"from {folder}, `{command}` {finished.describe()}, where the page "
                         f"expects it to succeed:\n{output[-3000:]}")
        if expected is not None and finished.stdout != expected.read_bytes():
            raise Failed(f"from {folder}, `{command}` does not print exactly {expected}; it "
                         f"printed:\n{finished.stdout.decode('utf-8', 'replace')}")
        return finished


class KitCheck:
    """A check kit's command, and the mine workflow's on the same folder,
    run from the checkout: the same words, and the same status."""

    def __init__(self, runner: Runner, project: Path, work: Path, without_bwrap: dict):
        self.runner, self.project, self.work = runner, project, work
        self.without_bwrap = without_bwrap

    def run(self, folder: str, command: str, passes: bool, sandbox: bool = True) -> None:
        """Runs the kit's command, and then the mine workflow's; without
        the sandbox, with no bubblewrap on the PATH, which both must say
        first."""
        env = self.runner.env if sandbox else self.without_bwrap
        finished = self.runner.run(folder, command, fails=not passes, env=env)
        said = (finished.stdout + finished.stderr).decode("utf-8", "replace")
        if not sandbox and not said.startswith("bubblewrap is not installed, so your code runs "
                                               "here without the sandbox"):
            raise Failed(f"from {folder}, `{command}`, without bubblewrap, does not say so "
                         f"first:\n{said}")
        for pattern in CHECKOUT_WORDS:
            found = re.search(pattern, said)
            if found:
                raise Failed(f"from {folder}, `{command}` says \"{found.group(0)}\", which only "
                             f"a checkout has:\n{said}")
        if passes and not re.search(r": every one of its [0-9]+ tests passed\.\n", said):
            raise Failed(f"from {folder}, `{command}` does not say that every test passed:\n"
                         f"{said}")
        if not passes and not re.search(r"not built: |FAILED: |CRASHED: |TIMED OUT: ", said):
            raise Failed(f"from {folder}, `{command}` fails without saying why:\n{said}")
        words = shlex.split(command)
        if words[:2] != ["python3", "check.py"]:
            raise Failed(f"from {folder}, `{command}` is not the check kit's command")
        example = folder.split("/")[0]
        env = dict(env, PYTHONPATH=str(self.project / "tools"))
        mine = process.run([sys.executable, "-S", "-m", "office.grading.mine", "--project",
                            str(self.project), "--work", str(self.work / example), "--example",
                            example, "--build-file", "start/CMakeLists.txt", "--folder"]
                           + words[2:], cwd=self.runner.pack / folder, env=env, timeout=900)
        theirs = (mine.stdout + mine.stderr).decode("utf-8", "replace")
        if kits.same_every_run(said) != kits.same_every_run(theirs) or \
                mine.status != finished.status:
            raise Failed(f"from {folder}, `{command}` does not say what the mine workflow says "
                         f"of the same folder (status {finished.status}, and "
                         f"{mine.status}):\n{said}\n-- the mine workflow:\n{theirs}")


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--settings", required=True, type=Path)
    args = parser.parse_args(argv)
    settings = json.loads(args.settings.read_text(encoding="utf-8"))
    out = Path(settings["out"])
    listed = examples.load(Path(settings["project"]))

    def expected_of(example: str, command: str):
        """A command that runs the example's program, as built, prints
        exactly its lines: the expected output of its output test."""
        if re.fullmatch(rf"\./build-[a-z]+/{example}", command.strip()):
            return Path(settings["project"]) / "tests" / "output" / "expected" / f"{example}.txt"
        return None
    # Not under /tmp, which the grading engine's sandbox shows empty: the
    # compiler that a kit's build names is in the folder of tools here.
    with tempfile.TemporaryDirectory(prefix="course-instructions-", dir=out.parent) as fresh:
        fresh = Path(fresh)
        fresh.chmod(0o755)
        with zipfile.ZipFile(out / "students.zip") as archive:
            archive.extractall(fresh)
        pack = fresh / "students"
        home = fresh / "home"
        home.mkdir()
        your_turn = [e.name for e in listed if e.your_turn]
        has_kits = any((pack / name / "check" / "check.py").is_file() for name in your_turn)
        env = {"PATH": str(tool_folder(fresh, TOOLS + (KIT_TOOLS if has_kits else []))),
               "HOME": str(home), "LANG": "C.UTF-8", "TMPDIR": str(fresh)}
        runner = Runner(pack, env)
        without_bwrap = dict(env, PATH=str(tool_folder(
            fresh, TOOLS + [name for name in KIT_TOOLS if name != "bwrap"], "bin-without-bwrap")))
        kit_check = KitCheck(runner, Path(settings["project"]), fresh / "mine", without_bwrap)
        with_code = [e.name for e in listed if (pack / e.name / "code").is_dir()]
        try:
            for section, folder, commands in blocks_of(pack / "exercises.md"):
                if folder is None:
                    raise Failed(f"exercises.md: a block of \"{section}\" names no folder to run "
                                 "it from")
                if section in PER_EXAMPLE:
                    example = folder.split("/")[0]
                    for other in [example] + [name for name in with_code if name != example]:
                        for command in commands:
                            runner.run(folder.replace(example, other, 1),
                                       re.sub(rf"\b{example}\b", other, command),
                                       expected=expected_of(other, command))
                elif section == "Undo an edit":
                    main_cpp = pack / folder / "code" / "main.cpp"
                    if "copy_directory" in commands[0]:
                        original = main_cpp.read_bytes()
                        for command in commands:
                            runner.run(folder, command)
                        main_cpp.write_bytes(original + b"// an edit\n")
                    else:
                        for command in commands:
                            runner.run(folder, command)
                        if main_cpp.read_bytes() != original:
                            raise Failed(f"{folder}: after the undo, code/main.cpp is not the "
                                         "original")
                elif section == "Check your turn":
                    # For each Your-turn exercise: the start copied, and the
                    # kit's check of it, which must fail; here without
                    # bubblewrap, which it must say.
                    example = folder.split("/")[0]
                    for other in your_turn:
                        place = folder.replace(example, other, 1)
                        for command in commands:
                            if place.endswith("/check"):
                                kit_check.run(place, command, passes=False, sandbox=False)
                            else:
                                runner.run(place, command)
                else:
                    for command in commands:
                        runner.run(folder, command)
            # Each assignment's commands, from its example's folder, where they
            # copy the start.
            # And then its check, from its folder check/, on the finished
            # code, as the kit's own page gives it too, which must pass.
            for example in your_turn:
                mine = pack / example / "my_code"
                for section, folder, commands in blocks_of(pack / example / "assignment.md"):
                    if folder == "check":
                        shutil.rmtree(mine)
                        shutil.copytree(out / "teachers" / example / "code", mine)
                        for command in commands:
                            kit_check.run(f"{example}/check", command, passes=True)
                        continue
                    if mine.exists():
                        shutil.rmtree(mine)
                    for command in commands:
                        runner.run(example, command)
                    copied = sorted(p.relative_to(mine).as_posix()
                                    for p in mine.rglob("*") if p.is_file())
                    start = sorted(p.relative_to(pack / example / "start").as_posix()
                                   for p in (pack / example / "start").rglob("*") if p.is_file())
                    if not copied or copied != start:
                        raise Failed(f"{example}: the assignment's commands do not copy start/ "
                                     "to my_code")
                if has_kits:
                    for section, folder, commands in blocks_of(pack / example / "check" /
                                                               "README.md"):
                        for command in commands:
                            kit_check.run(f"{example}/{folder}", command, passes=True)
            # Each handout's own commands, from its folder code/.
            for name in with_code:
                for section, _, commands in blocks_of(pack / name / "handout.md"):
                    if section == "Build and run this example alone":
                        for command in commands:
                            runner.run(f"{name}/code", command,
                                       expected=expected_of(name, command))
        except Failed as failure:
            print(f"instructions: {failure}", file=sys.stderr)
            return 1
    print(f"instructions: {len(runner.ran)} commands of the students' pack ran as its pages say, "
          "with nothing else on the PATH than the build tools and valgrind"
          + (", and Python, bubblewrap and the tools of the grading engine for the check kits"
             if has_kits else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
