"""The one list of the examples: examples.json, at the project's top.

Every consumer reads it through this module (the build reads the same file
with CMake's JSON commands): the order of the map and of every run and test,
each companion's counterpart, which examples end with a Your-turn section,
and how many lines each program prints.

    python3 -m office.examples [--project DIR] names

prints the names, one a line, in their order.
"""

import argparse
import json
import re
import sys
from dataclasses import dataclass
from pathlib import Path
from typing import List, Optional

from office import PROJECT_DIR

LIST_FILE = "examples.json"


class ExamplesError(Exception):
    """The list cannot be read, or breaks one of its rules."""


@dataclass(frozen=True)
class Example:
    name: str
    counterpart: Optional[str]
    your_turn: bool
    lines: int

    def folder(self, project_dir: Path = PROJECT_DIR) -> Path:
        return Path(project_dir) / self.name


def load(project_dir: Path = PROJECT_DIR) -> List[Example]:
    """The examples, in their order; ExamplesError names what is wrong."""
    path = Path(project_dir) / LIST_FILE
    try:
        data = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        raise ExamplesError(f"{path}: cannot be read: {error}") from error
    entries = data.get("examples") if isinstance(data, dict) else None
    if not isinstance(entries, list) or not entries:
        raise ExamplesError(f'{path}: has no list "examples"')
    examples = []
    for position, entry in enumerate(entries, 1):
        where = f"{path}: example {position}"
        if not isinstance(entry, dict):
            raise ExamplesError(f"{where} is not an object")
        unknown = set(entry) - {"name", "counterpart", "your_turn", "lines"}
        if unknown:
            raise ExamplesError(f"{where} has unknown keys: {', '.join(sorted(unknown))}")
        name = entry.get("name")
        if not isinstance(name, str) or not re.fullmatch(r"[a-z][a-z0-9_]*", name):
            raise ExamplesError(f"{where}: the name {name!r} is not a lower-case identifier")
        counterpart = entry.get("counterpart")
        your_turn = entry.get("your_turn")
        lines = entry.get("lines")
        if counterpart is not None and not isinstance(counterpart, str):
            raise ExamplesError(f"{where} ({name}): counterpart is neither a name nor null")
        if not isinstance(your_turn, bool):
            raise ExamplesError(f"{where} ({name}): your_turn is not true or false")
        if not isinstance(lines, int) or isinstance(lines, bool) or lines < 1:
            raise ExamplesError(f"{where} ({name}): lines is not a whole number from 1 up")
        examples.append(Example(name, counterpart, your_turn, lines))
    names = [example.name for example in examples]
    for example in examples:
        if names.count(example.name) > 1:
            raise ExamplesError(f"{path}: {example.name} is listed twice")
        if example.counterpart is not None:
            if example.counterpart == example.name or example.counterpart not in names:
                raise ExamplesError(
                    f"{path}: the counterpart of {example.name}, {example.counterpart}, "
                    "is no other example of the list")
            if names.index(example.counterpart) > names.index(example.name):
                raise ExamplesError(
                    f"{path}: {example.name} comes before its counterpart "
                    f"{example.counterpart}; a companion follows it")
        if example.your_turn and example.counterpart is None:
            raise ExamplesError(
                f"{path}: {example.name} has a Your-turn section but no counterpart to "
                "start it from")
    return examples


def names(project_dir: Path = PROJECT_DIR) -> List[str]:
    return [example.name for example in load(project_dir)]


def by_name(name: str, project_dir: Path = PROJECT_DIR) -> Example:
    for example in load(project_dir):
        if example.name == name:
            return example
    raise ExamplesError(f"{name} is not an example of this project (see {LIST_FILE})")


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m office.examples",
                                     description="Reads the list of the examples.")
    parser.add_argument("--project", type=Path, default=PROJECT_DIR)
    parser.add_argument("command", choices=["names"])
    args = parser.parse_args(argv)
    try:
        for name in names(args.project):
            print(name)
    except ExamplesError as error:
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
