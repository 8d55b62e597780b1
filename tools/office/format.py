"""The formatting of the project's C++ sources, by clang-format and the
project's .clang-format.

    python3 -m office.format --clang-format PROGRAM [--project DIR]
                             [--fix-command TEXT] check|fix

"check" fails, naming each source that clang-format would change, and says
how to format them; "fix" formats them in place. Both read the same
sources, found when they run, so a new file needs no new configure: every
example's main.cpp, include/*.h and src/*.cpp, and the .cpp and .h files
of tests/*/ and bench/.

Exit status: 0 if every source is formatted (or, for fix, has been), 1 if
not, 2 if clang-format cannot be run.
"""

import argparse
import re
import sys
from pathlib import Path
from typing import List

from office import PROJECT_DIR, process

PATTERNS = ["*/main.cpp", "*/include/*.h", "*/src/*.cpp", "tests/*/*.cpp", "tests/*/*.h",
            "bench/*.cpp", "bench/*.h"]
FIX = "cmake --build <build folder> --target format-fix"


def sources(project: Path) -> List[Path]:
    found = set()
    for pattern in PATTERNS:
        found.update(path for path in project.glob(pattern) if path.is_file())
    return sorted(found)


def unformatted(clang_format: str, files: List[Path]) -> List[str]:
    """The files that clang-format would change, as it names them."""
    finished = process.run([clang_format, "--dry-run", "--Werror", *map(str, files)])
    if finished.status == 0:
        return []
    output = (finished.stdout + finished.stderr).decode("utf-8", "replace")
    named = []
    for match in re.finditer(r"^(.+?):[0-9]+:[0-9]+: (?:error|warning):", output, re.MULTILINE):
        if match.group(1) not in named:
            named.append(match.group(1))
    if not named:
        raise RuntimeError(f"clang-format failed ({finished.describe()}):\n{output}")
    return named


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m office.format",
                                     description="Checks, or fixes, the formatting of the "
                                                 "project's C++ sources.")
    parser.add_argument("--clang-format", default="clang-format")
    parser.add_argument("--project", type=Path, default=PROJECT_DIR)
    parser.add_argument("--fix-command", default=FIX,
                        help="the command that formats the sources, as the message gives it")
    parser.add_argument("what", choices=["check", "fix"])
    args = parser.parse_args(argv)
    files = sources(args.project)
    try:
        if args.what == "fix":
            finished = process.run([args.clang_format, "-i", *map(str, files)])
            if finished.status != 0:
                raise RuntimeError(f"clang-format failed ({finished.describe()}):\n"
                                   + (finished.stdout + finished.stderr).decode("utf-8",
                                                                                "replace"))
            print(f"clang-format: {len(files)} sources formatted in place")
            return 0
        changed = unformatted(args.clang_format, files)
    except RuntimeError as error:
        print(error, file=sys.stderr)
        return 2
    if changed:
        shown = [Path(name).resolve().relative_to(args.project.resolve()).as_posix()
                 if Path(name).resolve().is_relative_to(args.project.resolve()) else name
                 for name in changed]
        print(f"clang-format would change {len(changed)} of the {len(files)} sources:\n"
              + "".join(f"  {name}\n" for name in shown)
              + f"To format them in place, as .clang-format says, run:\n  {args.fix_command}\n"
              "then look at the changes (git diff) and commit them.", file=sys.stderr)
        return 1
    print(f"clang-format: {len(files)} sources are formatted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
