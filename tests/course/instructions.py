"""Runs every command that the students' pack gives, as a student would:
the pack unzipped to a fresh folder, and nothing on the PATH but a
compiler, CMake and its build tools, and valgrind; GoogleTest is the
system's library.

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
original again. Each command is printed with its folder and how it ended.
"""

import argparse
import json
import re
import shlex
import shutil
import sys
import tempfile
import zipfile
from pathlib import Path

from office import examples, markdown, process

# The programs a student needs, and those the compiler and the build tools
# call in turn.
TOOLS = ["cmake", "ctest", "make", "ninja", "c++", "g++", "gcc", "cc", "cpp", "as", "ld",
         "ld.bfd", "ar", "ranlib", "nm", "objcopy", "strip", "valgrind", "valgrind.bin", "sh",
         "uname"]
# A build or a run of an example, which the guide gives for one example and
# which holds for each.
PER_EXAMPLE = ("Build and run an example alone", "With the sanitizers", "Under valgrind")


class Failed(Exception):
    pass


def tool_folder(where: Path) -> Path:
    folder = where / "bin"
    folder.mkdir()
    for name in TOOLS:
        found = shutil.which(name)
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

    def run(self, folder: str, command: str, expected: Path = None) -> process.Finished:
        cwd = self.pack / folder
        words = shlex.split(command)
        finished = process.run(words, cwd=cwd, env=self.env, timeout=600)
        self.ran.append(f"{folder}: {command}: {finished.describe()}")
        print(self.ran[-1], flush=True)
        output = (finished.stdout + finished.stderr).decode("utf-8", "replace")
        if finished.status != 0:
            raise Failed(f"from {folder}, `{command}` {finished.describe()}, where the page "
                         f"expects it to succeed:\n{output[-3000:]}")
        if expected is not None and finished.stdout != expected.read_bytes():
            raise Failed(f"from {folder}, `{command}` does not print exactly {expected}; it "
                         f"printed:\n{finished.stdout.decode('utf-8', 'replace')}")
        return finished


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
    with tempfile.TemporaryDirectory(prefix="course-instructions-") as fresh:
        fresh = Path(fresh)
        with zipfile.ZipFile(out / "students.zip") as archive:
            archive.extractall(fresh)
        pack = fresh / "students"
        home = fresh / "home"
        home.mkdir()
        env = {"PATH": str(tool_folder(fresh)), "HOME": str(home), "LANG": "C.UTF-8",
               "TMPDIR": str(fresh)}
        runner = Runner(pack, env)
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
                else:
                    for command in commands:
                        runner.run(folder, command)
            # Each assignment's commands, from its example's folder, where they
            # copy the start.
            for example in [e.name for e in listed if e.your_turn]:
                for section, _, commands in blocks_of(pack / example / "assignment.md"):
                    for command in commands:
                        runner.run(example, command)
                copied = sorted(p.relative_to(pack / example / "my_code").as_posix()
                                for p in (pack / example / "my_code").rglob("*") if p.is_file())
                start = sorted(p.relative_to(pack / example / "start").as_posix()
                               for p in (pack / example / "start").rglob("*") if p.is_file())
                if not copied or copied != start:
                    raise Failed(f"{example}: the assignment's commands do not copy start/ to "
                                 "my_code")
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
          "with nothing else on the PATH than the build tools and valgrind")
    return 0


if __name__ == "__main__":
    sys.exit(main())
