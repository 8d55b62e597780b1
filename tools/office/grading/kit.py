"""A check kit: a folder that checks a learner's copy of one example with
that example's tests, in the same words as the mine workflow, anywhere,
without the project and without the example's finished code.

    python3 -m office.grading.kit --example NAME --out DIR --work DIR

The kit (DIR of --out) holds:
  check.py         the one command: python3 check.py FOLDER
  reference.json   the full list of the example's tests, saved from the
                   project's own build of its finished code (reference.to_saved)
  project/         what configuring the example alone reads
                   (OFFICE_ONLY_EXAMPLE): the top build file, cmake/,
                   examples.json, the build files of tests/ and the
                   example's; the files that the example's tests and probe
                   compile, and those that its tests' commands name; the
                   grading engine (the modules of office that the mine
                   workflow loads) and the example's rubric. The example's
                   own folder holds its build file and, empty, each file of
                   its interface, which the learner writes: configuring
                   needs them there, and every command that builds takes the
                   learner's files in their place.
The reference build, which compiles the project's finished example once,
is made in DIR of --work.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path
from typing import List, Optional, Set

from office import PROJECT_DIR
from office.grading import reference as references

CHECK = '''"""Checks a folder of yours as {example}, with that example's tests, in
the same words as grading, and the same tests:

    python3 check.py FOLDER

for example, from this folder, python3 check.py ../my_code. It needs
Python 3, CMake, Ninja, a C++ compiler, GoogleTest and valgrind, and, to
keep your code from reaching anything else, bubblewrap. Its exit status is
0 when every test passed, and 1 otherwise.
"""

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.pycache_prefix = str(HERE / "build" / "pycache")
sys.path.insert(0, str(HERE / "project" / "tools"))

from office.grading import mine  # noqa: E402

if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
    print(__doc__.strip())
    sys.exit(2)
sys.exit(mine.main(["--project", str(HERE / "project"), "--work", str(HERE / "build"),
                    "--reference", str(HERE / "reference.json"), "--example", {example!r},
                    "--build-file", {build_file!r}, "--folder", sys.argv[1]] + sys.argv[2:]))
'''


def same_every_run(text: str) -> str:
    """What a check says, without what differs from one run to the next of
    the same check: the place of the whole log, and the addresses and the
    times that a failed test prints. A kit's words and the mine workflow's
    on the same folder are the same once so read."""
    text = re.sub(r"The whole log: \S+", "The whole log: LOG", text)
    text = re.sub(r"0x[0-9a-fA-F]+", "0x...", text)
    return re.sub(r"\([0-9]+ ms( total)?\)", "(N ms)", text)


def configure_inputs(build: Path) -> List[str]:
    """Every file that configuring read, as the build's rule that configures
    again lists them."""
    text = (build / "build.ninja").read_text(encoding="utf-8")
    found = re.search(r"^build build\.ninja: RERUN_CMAKE \|([^\n]*)", text, re.M)
    if not found:
        raise references.ReferenceError(f"{build}/build.ninja has no rule that configures again")
    return found.group(1).replace("$\n", " ").split()


def engine_modules(project: Path) -> List[Path]:
    """The modules of office that the mine workflow loads."""
    done = subprocess.run(
        [sys.executable, "-S", "-c", "import sys, office.grading.mine\n"
         "for name, module in sys.modules.items():\n"
         "    if name.split('.')[0] == 'office': print(module.__file__)"],
        env={**os.environ, "PYTHONPATH": str(project / "tools"), "PYTHONDONTWRITEBYTECODE": "1"},
        capture_output=True, text=True, check=True)
    return sorted(Path(line) for line in done.stdout.splitlines())


def kit_files(project: Path, reference: references.Reference) -> Set[str]:
    """The project's files that the kit holds, by their paths in it: what
    configuring the example alone reads, what its objects were compiled
    from, and what its tests' commands name; never a file of the example's
    own folder but its build file."""
    root = project.resolve()
    example_dir = (root / reference.example).as_posix() + "/"
    candidates = set(configure_inputs(reference.build))
    for output, files in references.dependencies(reference.build, "ninja").items():
        candidates.update(files)
    for test in reference.tests:
        for word in test.command:
            candidates.add(word.split("=", 1)[1] if re.match(r"^[A-Z_]+=/", word) else word)
    kept = set()
    for name in candidates:
        path = Path(name) if os.path.isabs(name) else reference.build / name
        try:
            relative = path.resolve().relative_to(root).as_posix()
        except ValueError:
            continue
        if not path.is_file() or path.resolve().is_relative_to(reference.build.resolve()):
            continue
        if (path.resolve().as_posix() + "/").startswith(example_dir) and \
                relative != f"{reference.example}/CMakeLists.txt":
            continue
        kept.add(relative)
    for module in engine_modules(project):
        kept.add(module.resolve().relative_to(root).as_posix())
    kept.add(f"tools/grading/rubrics/{reference.example}.json")
    return kept


def write(project: Path, example: str, out: Path, work: Path, build_file: str,
          cxx: Optional[str] = None, valgrind: Optional[str] = None,
          timeout: float = 300) -> references.Reference:
    """Writes the kit of example to out (made afresh), from the reference
    build made in work; build_file names the example's build file as the
    learner finds it beside the kit, for the note on a folder without it."""
    project = project.resolve()
    reference = references.make(project, example, work.resolve(), cxx, valgrind, [], timeout)
    if not any(test.kind == "valgrind" for test in reference.tests):
        raise references.ReferenceError(f"the project's build lists no valgrind test for "
                                        f"{example}: valgrind was not found by its build")
    saved = references.to_saved(reference)
    if out.exists():
        shutil.rmtree(out)
    (out / "project").mkdir(parents=True)
    for relative in sorted(kit_files(project, reference)):
        target = out / "project" / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes((project / relative).read_bytes())
    for relative in reference.files:
        target = out / "project" / example / relative
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(b"")
    (out / "reference.json").write_text(json.dumps(saved, indent=1) + "\n", encoding="utf-8")
    (out / "check.py").write_text(CHECK.format(example=example, build_file=build_file),
                                  encoding="utf-8")
    return reference


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m office.grading.kit",
                                     description=__doc__.splitlines()[0])
    parser.add_argument("--project", type=Path, default=PROJECT_DIR)
    parser.add_argument("--example", required=True)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--build-file", default="",
                        help="the example's build file as the learner finds it")
    parser.add_argument("--cxx")
    parser.add_argument("--valgrind")
    args = parser.parse_args(argv)
    try:
        write(args.project, args.example, args.out, args.work,
              args.build_file or f"{args.example}/CMakeLists.txt", args.cxx, args.valgrind)
    except references.ReferenceError as error:
        print(f"check kit: {error}", file=sys.stderr)
        return 1
    print(f"check kit of {args.example}: {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
