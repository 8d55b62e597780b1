"""The mine workflow's check (cmake --workflow --preset mine): each folder
under the project's mine/ that is named after an example is built in that
example's place and run on that example's full list of tests, the same
tests and the same engine as grading a class.

    python3 -m office.grading.mine --project DIR --work DIR [options]

mine/ is looked for in the project's source folder (DIR of --project), the
work in --work (the build folder of the preset). A folder that passes
every test gets one line; every failure is shown with its reason; the
path of the whole log is printed; the exit status is 1 if a folder is not
built or fails a test, 0 otherwise (also when there is no folder yet).

Without bubblewrap, the tests still run, outside any sandbox, and the
first line says so.

    python3 -m office.grading.mine --project DIR --work DIR --folder DIR --example NAME
                                   [--reference FILE] [--build-file TEXT]

checks that one folder as the example, in the same words. A course pack's
check kit runs it so, on its own project (the example's build file and
tests, without the example's code), with --reference, its saved list of
tests, and with --build-file, where the pack keeps the example's build
file, as a learner's note names it.
"""

import argparse
import shutil
import sys
from pathlib import Path
from typing import List

from office import PROJECT_DIR, examples
from office.grading import engine
from office.grading.grade import add_limit_options, cores, limits_of
from office.grading.sandbox import INSTALL_BWRAP


def mine_folder(project: Path) -> Path:
    """Where a learner's folders are: mine/ in the project's source folder."""
    return project / "mine"


def start_words(names) -> str:
    yours = [item.name for item in examples.load() if item.your_turn]
    return ("There is no folder of yours under mine/ yet. Start one under the name of the "
            "example it is to be, for example one_to_one_in_step, written from one_to_one:\n"
            "  mkdir -p mine/one_to_one_in_step\n"
            "  cp -r one_to_one/main.cpp one_to_one/include one_to_one/src mine/one_to_one_in_step/\n"
            "  cp one_to_one_in_step/CMakeLists.txt mine/one_to_one_in_step/\n"
            "then change it, and run this again:\n"
            "  cmake --workflow --preset mine\n"
            "Each folder is built in the place of the example it is named after, and that "
            f"example's tests are run on it. The names that count: {', '.join(names)}. The "
            "\"Your turn\" section at the end of the README of each of "
            f"{', '.join(yours)} says what to build, and gives a start.")


def build_file_note(example: str, folder: Path, project: Path, found,
                    engine_note: List[str], build_file: str = "") -> List[str]:
    """What to say of a learner's build file: nothing if it is this
    example's own; words of their own if it is missing or another
    example's; else the engine's note that it was not used. build_file:
    the example's build file as the learner finds it
    (<example>/CMakeLists.txt in the project's folder)."""
    own = project / example / "CMakeLists.txt"
    build_file = build_file or f"{example}/CMakeLists.txt"
    if not found.build_file:
        return [f"Your folder has no CMakeLists.txt. It is not needed here, but your folder "
                f"does not build on its own without it: copy {build_file} into it."]
    text = (folder / found.build_file).read_text(encoding="utf-8", errors="replace")
    if own.is_file() and text == own.read_text(encoding="utf-8", errors="replace"):
        return []
    for item in examples.load(project):
        if item.name != example and f"project({item.name} " in text:
            return [f"Your {found.build_file} is {item.name}'s, not {example}'s: the start was "
                    f"copied without its build file. It is not used here, but your folder does "
                    f"not build on its own in {example}'s place with it: copy "
                    f"{build_file} over it."]
    return engine_note


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m office.grading.mine")
    parser.add_argument("--project", type=Path, default=PROJECT_DIR)
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--jobs", type=int, default=cores())
    parser.add_argument("--bwrap", default="bwrap", help=argparse.SUPPRESS)
    parser.add_argument("--folder", type=Path, help="check this one folder, as --example")
    parser.add_argument("--example")
    parser.add_argument("--reference", type=Path,
                        help="the saved list of tests of a check kit (office.grading.reference)")
    parser.add_argument("--build-file", default="", help=argparse.SUPPRESS)
    add_limit_options(parser)
    args = parser.parse_args(sys.argv[1:] if argv is None else argv)
    project = args.project.resolve()
    names = examples.names(project)
    mine = mine_folder(project)
    found_folders = []
    if (args.folder is None) != (args.example is None):
        parser.error("--folder and --example go together")
    if args.folder is not None:
        if args.example not in names:
            parser.error(f"--example: {args.example} is not an example")
        if not args.folder.is_dir():
            print(f"There is no folder {args.folder} to check.", file=sys.stderr)
            return 1
        found_folders.append(args.folder)
    elif mine.is_dir():
        for entry in sorted(mine.iterdir()):
            if not entry.is_dir():
                continue
            if entry.name in names:
                found_folders.append(entry)
            else:
                print(f"mine/{entry.name} is not named after an example, so it is not checked.")
    if not found_folders:
        print(start_words(names))
        return 0
    use_bwrap = shutil.which(args.bwrap) is not None
    if not use_bwrap:
        print("bubblewrap is not installed, so your code runs here without the sandbox that "
              f"grading runs it in ({INSTALL_BWRAP} to have it).")
    work = args.work.resolve()
    failed = []
    for folder in found_folders:
        example = args.example or folder.name
        settings = engine.Settings(project=project, example=example, work=work / example,
                                   cxx=args.cxx, valgrind=args.valgrind,
                                   cmake_args=args.cmake_args, limits=limits_of(args),
                                   use_bwrap=use_bwrap, build_jobs=args.jobs,
                                   test_jobs=args.jobs, hidden=[work], bwrap=args.bwrap,
                                   saved=args.reference)
        settings.work.mkdir(parents=True, exist_ok=True)
        try:
            reference = engine.prepare(settings, reuse=True)
            groups = engine.load_rubric(settings, reference)
        except engine.GradingError as error:
            print(error, file=sys.stderr)
            return 1
        result = engine.grade_student(settings, reference, example, folder.resolve())
        result.score = engine.score_of(result, groups)
        # The engine's one note, that the build file is not used, is said
        # in words of their own when the file is missing or another
        # example's, and not at all when it is this example's own.
        result.notes = build_file_note(example, folder, project, result.found, result.notes,
                                       args.build_file)
        title = str(args.folder) if args.folder is not None else f"mine/{example}"
        total = len(reference.tests)
        if result.built and result.failed == 0:
            print(f"{title}: every one of its {total} tests passed.")
            for line in result.notes:
                print(f"  {line}")
            continue
        failed.append(example)
        print(f"== {title}, tested as {example} ==")
        for line in result.notes:
            print(f"  {line}")
        if not result.built:
            print(f"  not built: {result.problem}")
            for line in result.problem_details:
                if line != result.problem:
                    print(f"    {line}")
        else:
            for line in result.warnings:
                print(f"  warning (not an error here): {line}")
            for item in result.verdicts:
                if item.passed:
                    continue
                print(f"  {item.outcome.upper()}: {item.words}")
                print(f"    {item.reason}")
                for line in item.details:
                    if line.strip() and line.strip() != item.reason:
                        print(f"    {line}")
                if item.hint:
                    print(f"    Hint: {item.hint}.")
            print(f"  {result.passed} of {total} tests passed.")
        print(f"  The whole log: {result.log}")
    if failed:
        print(f"Not yet: {', '.join(failed)}.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
