"""Every example is complete, and the prose counts and lists them as
examples.json does.

    python3 -m office.complete [--project DIR] pieces
    python3 -m office.complete [--project DIR] prose

"pieces": each example of examples.json has every file that the build,
the tests and the pages need, and nothing stands for an example that is not
in the list. Each missing piece is named, with the file to add or change.

"prose": every sentence or list of the pages that counts or lists the
examples agrees with examples.json: so a ninth example, added to the list
without the prose, fails here, naming each line to change. The places are
the table PROSE below; a place that can no longer be found fails too, so
that a rewritten sentence is not skipped without a word.

Exit status: 0 if all is there, 1 if something is missing (each said), 2
if the list itself cannot be read.
"""

import argparse
import json
import re
import sys
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, List, Sequence

from office import PROJECT_DIR, examples as example_list, markdown

NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                "seventeen", "eighteen", "nineteen", "twenty"]


def number_of(word: str) -> int:
    """The number a word or a numeral says; -1 for any other word."""
    word = word.lower()
    if word.isdigit():
        return int(word)
    return NUMBER_WORDS.index(word) if word in NUMBER_WORDS else -1


def word_for(number: int, like: str) -> str:
    """The number written as the word it replaces is: in words, and with a
    capital if that has one; as a numeral if that is one."""
    if like.isdigit() or number >= len(NUMBER_WORDS):
        return str(number)
    word = NUMBER_WORDS[number]
    return word.capitalize() if like[:1].isupper() else word


class Pages:
    """The project's Markdown files, each read once by the one reader."""

    def __init__(self, project: Path):
        self.project = project
        self.documents = {}

    def __call__(self, relative: str):
        if relative not in self.documents:
            path = self.project / relative
            self.documents[relative] = markdown.read_file(path) if path.is_file() else None
        return self.documents[relative]


# The pieces of an example.

def missing_pieces(project: Path, listed: Sequence[example_list.Example]) -> List[str]:
    pages = Pages(project)
    missing = []
    names = [example.name for example in listed]
    expected_dir = project / "tests" / "output" / "expected"
    top = pages("README.md")
    map_rows = map_rows_of(top) if top is not None else {}
    for example in listed:
        name = example.name
        folder = project / name
        for piece, words in (("CMakeLists.txt", "its build file"), ("main.cpp", "its main")):
            if not (folder / piece).is_file():
                missing.append(f"{name}: {words} is missing: add {name}/{piece} (each example "
                               "is a folder that builds on its own)")
        expected = expected_dir / f"{name}.txt"
        if not expected.is_file():
            lines = f"{example.lines} line" + ("s" if example.lines != 1 else "")
            missing.append(f"{name}: its expected output is missing: add "
                           f"tests/output/expected/{name}.txt, the {lines} it prints, byte "
                           "for byte")
        else:
            count = expected.read_bytes().count(b"\n")
            if count != example.lines:
                missing.append(f"{name}: tests/output/expected/{name}.txt has {count} lines, "
                               f"but examples.json says it prints {example.lines}: mend one "
                               "of them")
        readme = pages(f"{name}/README.md")
        if readme is None:
            missing.append(f"{name}: its README is missing: add {name}/README.md, with its "
                           "exact-output block")
        else:
            has_turn = readme.your_turn is not None
            if has_turn and not example.your_turn:
                missing.append(f"{name}/README.md:{readme.your_turn.line}: has a "
                               f'"## {markdown.YOUR_TURN}" section, but examples.json says '
                               f'{name} has none: set "your_turn": true, or remove the section')
            elif example.your_turn and not has_turn:
                missing.append(f'{name}: examples.json says it has a Your-turn section '
                               f'("your_turn": true), but {name}/README.md has no '
                               f'"## {markdown.YOUR_TURN}" section: add it, or set "your_turn": '
                               "false")
        if top is not None and name not in map_rows:
            missing.append(f"{name}: the map has no row for it: add one to the table under "
                           '"## The map" in README.md, with its lines printed, '
                           f"{example.lines}")
        facts = project / "tests" / "objects" / "facts" / f"{name}.json"
        if not facts.is_file():
            missing.append(f"{name}: the facts of its recorded objects are missing: add "
                           f"tests/objects/facts/{name}.json, with its readme step (see "
                           "tests/objects/README.md)")
        else:
            missing += facts_problems(name, facts)
        probe = project / "tests" / "interface" / f"{name}.cpp"
        if example.your_turn and not probe.is_file():
            missing.append(f"{name}: its interface probe is missing: add "
                           f"tests/interface/{name}.cpp, which the mine workflow and grading "
                           "build first (see tests/interface/CMakeLists.txt)")
        rubric = project / "tools" / "grading" / "rubrics" / f"{name}.json"
        if not rubric.is_file():
            missing.append(f"{name}: its grading rubric is missing: add "
                           f"tools/grading/rubrics/{name}.json, each of its unit, output and "
                           "valgrind tests in one group (see CONTRIBUTING.md, \"The mine "
                           "workflow and grading\")")
        if example.counterpart is not None and not (project / example.counterpart).is_dir():
            missing.append(f"{name}: its counterpart {example.counterpart} has no folder "
                           f"{example.counterpart}/")
    # Nothing stands for an example that is not in the list.
    for main in sorted(project.glob("*/main.cpp")):
        if main.parent.name not in names:
            missing.append(f"the folder {main.parent.name}/ holds a main.cpp, but is not in "
                           "examples.json: add it to the list, or remove the folder")
    for output in sorted(expected_dir.glob("*.txt")):
        if output.stem not in names:
            missing.append(f"tests/output/expected/{output.name} is the output of no example "
                           "in examples.json")
    for folder, suffix, what in (("tests/objects/facts", ".json", "holds the facts"),
                                 ("tests/interface", ".cpp", "is the interface probe"),
                                 ("tools/grading/rubrics", ".json", "is the grading rubric")):
        for path in sorted((project / folder).glob(f"*{suffix}")):
            if path.stem not in names:
                missing.append(f"{folder}/{path.name} {what} of no example in examples.json")
    for row, line in map_rows.items():
        if row not in names:
            missing.append(f"README.md:{line}: the map has a row for {row}, which is not in "
                           "examples.json")
    return missing


def map_rows_of(top) -> dict:
    """The first cell of each row of the map's table, and its line."""
    heading = top.heading("The map")
    if heading is None:
        return {}
    for table in top.tables:
        if heading.line < table.line <= heading.end_line:
            return {row[0]: line for row, line in zip(table.rows[1:], table.row_lines[1:])}
    return {}


def facts_problems(name: str, path: Path) -> List[str]:
    relative = f"tests/objects/facts/{name}.json"
    try:
        facts = json.loads(path.read_text(encoding="utf-8"))
    except ValueError as error:
        return [f"{relative} is not JSON: {error}"]
    step = facts.get("readme") if isinstance(facts, dict) else None
    if not isinstance(step, dict) or not step.get("section") or not step.get("after"):
        return [f'{relative} has no readme step: add "readme": {{"section": "Watch the '
                'objects", "after": "<a line of main>"}, the step that the README\'s section '
                "shows (see tests/objects/README.md)"]
    return []


# The prose that counts or lists the examples.

@dataclass
class Place:
    """A place in a page that counts the examples, or lists them."""

    page: str
    what: str  # what it says, in words, for the messages
    check: Callable  # (document, examples) -> list of problems, each "line: text"


NUMBER = r"(\d+|" + "|".join(NUMBER_WORDS) + ")"


def count_place(pattern: str, count_of: Callable, counted: str):
    """A phrase that counts: pattern, a regular expression over the text as
    fold_for_search gives it, in which {number} stands for the number, in
    words or as a numeral."""

    def check(document, listed):
        folded, sources = markdown.fold_for_search(document.text)
        match = re.search(r"\b" + pattern.replace("{number}", NUMBER) + r"\b", folded)
        if match is None:
            said = pattern.replace("{number}", "<number>")
            return [(0, f'no longer says "{said}" (the place is in office/complete.py\'s '
                        "table PROSE: change it there if the sentence was rewritten)")]
        start = sources[match.start(1)]
        line = document.text.count("\n", 0, start) + 1
        word = re.match(r"\w+", document.text[start:]).group(0)
        wanted = count_of(listed)
        if number_of(word) != wanted:
            said = document.text[start:sources[match.end() - 1] + 1]
            return [(line, f'"{" ".join(said.split())}" counts {number_of(word)} {counted}, but '
                           f"examples.json has {wanted}: write \"{word_for(wanted, word)}\"")]
        return []

    return check


def names_place(section: str, part: str, select: Callable = None, exactly: bool = False):
    """A part of a section that names each example (or each that select
    keeps), in back-ticks: "paragraphs" (the prose before the section's
    first table or code block), "table" (its first table), "row:<first
    cell>" (one row of that table); or "code" (its first fenced code block,
    where a folder is "<name>/"), or "links:<anchor>" (links to
    "<name>/README.md#<anchor>"). With exactly, it names no other example."""

    def check(document, listed):
        heading = document.heading(section)
        if heading is None:
            return [(0, f'has no section "{section}" (the place is in office/complete.py\'s '
                        "table PROSE)")]
        found = part_of(document, heading, part)
        if isinstance(found, str):
            return [(heading.line, f"{found} (the place is in office/complete.py's table PROSE)")]
        line, text = found
        if part == "code":
            named = set(re.findall(r"([a-z][a-z0-9_]*)/", text))
        elif part.startswith("links:"):
            anchor = part[len("links:"):]
            named = {link.destination.split("/")[0] for link in document.links
                     if heading.line <= link.line <= heading.end_line
                     and re.fullmatch(r"[a-z][a-z0-9_]*/README\.md#" + re.escape(anchor),
                                      link.destination)}
        else:
            named = set(re.findall(r"`([a-z][a-z0-9_]*)`", text))
        wanted = [example.name for example in listed if select is None or select(example)]
        problems = [(line, lacks(section, part, name)) for name in wanted if name not in named]
        if exactly:
            problems += [(line, f"{where_words(section, part)} names {example.name}, which "
                                "it must not")
                         for example in listed
                         if example.name not in wanted and example.name in named]
        return problems

    return check


def part_of(document, heading, part: str):
    """(first line, text) of a part of a heading's section, or a text that
    says why it is not there."""
    first, last = heading.line, heading.end_line
    tables = [table for table in document.tables if first < table.line <= last]
    blocks = [block for block in document.code_blocks if first < block.line <= last]
    if part in ("paragraphs", ) or part.startswith("links:"):
        starts = [table.line for table in tables] + [block.line for block in blocks]
        end = min(starts) - 1 if starts and part == "paragraphs" else last
        line = first + 1
        while line < end and not document.lines[line - 1].strip():
            line += 1  # the first line of text, for the messages
        return line, "".join(document.lines[first:end])
    if part == "code":
        if not blocks:
            return f'the section "{heading.text}" has no code block any more'
        return blocks[0].line, blocks[0].contents
    if not tables:
        return f'the section "{heading.text}" has no table any more'
    table = tables[0]
    if part.startswith("row:"):
        label = part[len("row:"):]
        lines = [line for row, line in zip(table.rows, table.row_lines) if row and row[0] == label]
        if not lines:
            return f'the table under "{heading.text}" has no row "{label}" any more'
        return lines[0], document.lines[lines[0] - 1]
    return table.line, "".join(document.lines[table.line - 1:max(table.row_lines)])


def where_words(section: str, part: str) -> str:
    if part == "paragraphs":
        return f'the text under "{section}"'
    if part.startswith("row:"):
        return f'the row "{part[4:]}" of the table under "{section}"'
    if part.startswith("links:"):
        return f'the links under "{section}"'
    return f'the {"layout" if part == "code" else "table"} under "{section}"'


def lacks(section: str, part: str, name: str) -> str:
    """What to add where an example is not named."""
    if part == "code":
        return f'the layout under "{section}" does not show {name}/: add its line'
    if part.startswith("links:"):
        return (f'no link under "{section}" leads to {name}/README.md#{part[6:]}: add one')
    return f"{where_words(section, part)} does not name `{name}`: name it there"


PROSE = [
    Place("README.md", "the number of programs",
          count_place(r"{number} small console programs", len, "programs")),
    Place("README.md", "the number of programs the run workflow builds",
          count_place(r"builds the {number} programs", len, "programs")),
    Place("README.md", "the number of Your-turn sections",
          count_place(r'{number} of the readmes end with a "your turn" section',
                      lambda listed: sum(example.your_turn for example in listed),
                      'READMEs with a "Your turn" section')),
    Place("README.md", "the map's introduction", names_place("The map", "paragraphs")),
    Place("README.md", "the checklist's examples",
          names_place("Which relationship is which", "row:Shown by")),
    Place("CONTRIBUTING.md", "the layout", names_place("Layout", "code")),
    Place("TEACHING.md", "the lesson plan", names_place("A lesson plan", "table")),
    Place("EXERCISES.md", "the Your-turn sections",
          names_place("Your own code: the mine workflow", "links:your-turn",
                      select=lambda example: example.your_turn, exactly=True)),
]


def prose_problems(project: Path, listed: Sequence[example_list.Example]) -> List[str]:
    pages = Pages(project)
    problems = []
    for place in PROSE:
        document = pages(place.page)
        if document is None:
            problems.append(f"{place.page}: is missing, and holds {place.what}")
            continue
        for line, text in place.check(document, listed):
            problems.append(f"{place.page}:{line}: {text}" if line else f"{place.page}: {text}")
    return problems


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m office.complete",
                                     description="Checks that every example is complete, and "
                                                 "that the prose counts them as the list does.")
    parser.add_argument("--project", type=Path, default=PROJECT_DIR)
    parser.add_argument("what", choices=["pieces", "prose"])
    args = parser.parse_args(argv)
    try:
        listed = example_list.load(args.project)
    except example_list.ExamplesError as error:
        print(error, file=sys.stderr)
        return 2
    try:
        problems = (missing_pieces if args.what == "pieces" else prose_problems)(args.project,
                                                                                listed)
    except markdown.CmarkError as error:
        print(error, file=sys.stderr)
        return 2
    if args.what == "pieces":
        done = (f"each of the {len(listed)} examples has its folder, expected output, README, "
                "map row and objects facts, and each its interface probe and Your-turn section "
                "as examples.json says")
    else:
        done = f"the pages count and list the {len(listed)} examples as examples.json does"
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    print(done)
    return 0


if __name__ == "__main__":
    sys.exit(main())
