"""The check that every example is complete (office.complete) names each
missing piece, and each line of prose that no longer counts or lists the
examples as examples.json does.

Each case writes a small project of its own, complete, breaks one thing,
and runs the check as the tests run it, as a command, judging its exit
status and words here, so that a check that always exits 0, or never says
what is missing, fails. (The project's own pages are checked by the tests
examples.complete and examples.counted_in_prose.)"""

import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from office import complete

# A small project of two examples, alpha and its companion beta, which has a
# Your-turn section: each file the check reads, complete, with each place of
# prose that counts or lists the examples as the project's own pages have it.
FIXTURE = {
    "examples.json": json.dumps({"examples": [
        {"name": "alpha", "counterpart": None, "your_turn": False, "lines": 1},
        {"name": "beta", "counterpart": "alpha", "your_turn": True, "lines": 2}]}),
    "README.md": """# Fixture

Two small console programs, each showing one relationship.

Start with `alpha`. One of the
READMEs end with a "Your turn" section.

## The map

One example, `alpha`, and its companion, `beta`.

| Example | Relationship | Lines printed |
|---|---|---|
| [`alpha`](alpha/README.md) | composition | 1 |
| [`beta`](beta/README.md) | aggregation | 2 |

## Which relationship is which

| | Composition | Aggregation |
|---|---|---|
| Shown by | [`alpha`](alpha/README.md) | [`beta`](beta/README.md) |
| Reads as | is part of | has |

## What the two commands do

`cmake --workflow --preset run` builds the two programs.
""",
    "CONTRIBUTING.md": """# Contributing

## Layout

```text
.
├── alpha/                main.cpp
├── beta/                 main.cpp
└── tests/
```
""",
    "TEACHING.md": """# Teaching

## A lesson plan

| Session | Examples |
|---|---|
| Lecture 1 | [`alpha`](alpha/README.md), then [`beta`](beta/README.md) |
""",
    "EXERCISES.md": """# Exercises

## Your own code: the mine workflow

Start from the start that a "Your turn" section gives (at the end of the
README of [`beta`](beta/README.md#your-turn)).
""",
    "alpha/CMakeLists.txt": "project(alpha LANGUAGES CXX)\n",
    "alpha/main.cpp": "int main() {}\n",
    "alpha/README.md": "# alpha\n\nIt prints one line.\n",
    "beta/CMakeLists.txt": "project(beta LANGUAGES CXX)\n",
    "beta/main.cpp": "int main() {}\n",
    "beta/README.md": "# beta\n\nIt prints two lines.\n\n## Your turn\n\nWrite it.\n",
    "tests/output/expected/alpha.txt": "one\n",
    "tests/output/expected/beta.txt": "one\ntwo\n",
    "tests/objects/facts/alpha.json": json.dumps(
        {"example": "alpha", "readme": {"section": "Watch the objects", "after": "int a;"}}),
    "tests/objects/facts/beta.json": json.dumps(
        {"example": "beta", "readme": {"section": "Watch the objects", "after": "int b;"}}),
    "tests/interface/beta.cpp": "// the probe\n",
    "tools/grading/rubrics/alpha.json": "{}\n",
    "tools/grading/rubrics/beta.json": "{}\n",
}
NINTH = "gamma"


class Fixture(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.project = Path(folder.name)
        for relative, text in FIXTURE.items():
            (self.project / relative).parent.mkdir(parents=True, exist_ok=True)
            (self.project / relative).write_text(text, encoding="utf-8")

    def run_check(self, what):
        return subprocess.run([sys.executable, "-m", "office.complete", "--project",
                               str(self.project), what],
                              capture_output=True, text=True, check=False)

    def edit(self, relative, before, after):
        path = self.project / relative
        text = path.read_text(encoding="utf-8")
        self.assertIn(before, text, f"{relative} no longer holds the text this case changes")
        path.write_text(text.replace(before, after, 1), encoding="utf-8")

    def add_example(self, name=NINTH, your_turn=True, lines=3):
        path = self.project / "examples.json"
        data = json.loads(path.read_text(encoding="utf-8"))
        data["examples"].append({"name": name, "counterpart": "alpha",
                                 "your_turn": your_turn, "lines": lines})
        path.write_text(json.dumps(data), encoding="utf-8")

    def assertRejects(self, what, *messages):
        result = self.run_check(what)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        for message in messages:
            self.assertIn(message, result.stderr)
        return result.stderr

    def assertAccepts(self, what):
        result = self.run_check(what)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class Pieces(Fixture):
    def test_accepts_a_project_that_is_complete(self):
        self.assertAccepts("pieces")

    def test_names_each_missing_piece_with_the_file_to_add(self):
        self.add_example()
        self.assertRejects(
            "pieces",
            "gamma: its build file is missing: add gamma/CMakeLists.txt",
            "gamma: its main is missing: add gamma/main.cpp",
            "add tests/output/expected/gamma.txt, the 3 lines it prints",
            "gamma: its README is missing: add gamma/README.md",
            'gamma: the map has no row for it: add one to the table under "## The map"',
            "add tests/objects/facts/gamma.json, with its readme step",
            "gamma: its interface probe is missing: add tests/interface/gamma.cpp",
            "gamma: its grading rubric is missing: add tools/grading/rubrics/gamma.json")

    def test_names_each_piece_that_disagrees_with_the_list(self):
        # name: (what to break, as (file, before, after) or a file to remove; message)
        cases = {
            "a line count": (("examples.json", '"lines": 2', '"lines": 3'),
                             "tests/output/expected/beta.txt has 2 lines, but examples.json "
                             "says it prints 3"),
            "a Your-turn section not in the list": (
                ("examples.json", '"your_turn": true', '"your_turn": false'),
                'beta/README.md:5: has a "## Your turn" section, but examples.json says beta '
                "has none"),
            "a Your-turn section missing": (("beta/README.md", "## Your turn", "## Your go"),
                                            "beta: examples.json says it has a Your-turn "
                                            "section"),
            "a map row missing": (("README.md", "| [`alpha`](alpha/README.md) | composition",
                                   "| [`alpha`](alpha/README.md) extra | composition"),
                                  "alpha: the map has no row for it"),
            "facts without a readme step": (("tests/objects/facts/alpha.json", '"readme"',
                                             '"unread"'),
                                            "tests/objects/facts/alpha.json has no readme "
                                            "step"),
            "facts that are not JSON": (("tests/objects/facts/alpha.json", "{", "{{"),
                                        "tests/objects/facts/alpha.json is not JSON"),
            "an interface probe missing": ("tests/interface/beta.cpp",
                                           "beta: its interface probe is missing"),
            "the expected output missing": ("tests/output/expected/alpha.txt",
                                            "alpha: its expected output is missing"),
            "the README missing": ("alpha/README.md", "alpha: its README is missing"),
            "the main missing": ("beta/main.cpp", "beta: its main is missing"),
        }
        for case, (breakage, message) in cases.items():
            with self.subTest(case):
                self.setUp()
                if isinstance(breakage, tuple):
                    self.edit(*breakage)
                else:
                    (self.project / breakage).unlink()
                self.assertRejects("pieces", message)

    def test_names_what_stands_for_no_example_of_the_list(self):
        shutil.copytree(self.project / "alpha", self.project / NINTH)
        for folder, suffix in (("tests/output/expected", ".txt"), ("tests/objects/facts", ".json"),
                               ("tests/interface", ".cpp"), ("tools/grading/rubrics", ".json")):
            source = "beta" if folder == "tests/interface" else "alpha"
            shutil.copy(self.project / folder / f"{source}{suffix}",
                        self.project / folder / f"{NINTH}{suffix}")
        self.edit("README.md", "| [`beta`](beta/README.md) | aggregation | 2 |",
                  "| [`beta`](beta/README.md) | aggregation | 2 |\n"
                  f"| [`{NINTH}`]({NINTH}/README.md) | association | 1 |")
        self.assertRejects("pieces",
                           f"the folder {NINTH}/ holds a main.cpp, but is not in examples.json",
                           f"tests/output/expected/{NINTH}.txt is the output of no example",
                           f"tests/objects/facts/{NINTH}.json holds the facts of no example",
                           f"tests/interface/{NINTH}.cpp is the interface probe of no example",
                           f"tools/grading/rubrics/{NINTH}.json is the grading rubric of no "
                           "example",
                           f"README.md:16: the map has a row for {NINTH}, which is not in "
                           "examples.json")


class Prose(Fixture):
    def test_accepts_pages_that_count_as_the_list_does(self):
        self.assertAccepts("prose")

    def test_names_each_line_that_a_third_example_makes_wrong(self):
        self.add_example()
        self.assertEqual(self.assertRejects("prose").splitlines(), [
            'README.md:3: "Two small console programs" counts 2 programs, but examples.json '
            'has 3: write "Three"',
            'README.md:26: "two programs" counts 2 programs, but examples.json has 3: write '
            '"three"',
            'README.md:5: "One of the READMEs end with a "Your turn" section" counts 1 READMEs '
            'with a "Your turn" section, but examples.json has 2: write "Two"',
            'README.md:10: the text under "The map" does not name `gamma`: name it there',
            'README.md:21: the row "Shown by" of the table under "Which relationship is which" '
            "does not name `gamma`: name it there",
            'CONTRIBUTING.md:5: the layout under "Layout" does not show gamma/: add its line',
            'TEACHING.md:5: the table under "A lesson plan" does not name `gamma`: name it '
            "there",
            'EXERCISES.md:5: no link under "Your own code: the mine workflow" leads to '
            "gamma/README.md#your-turn: add one"])

    def test_a_third_without_a_your_turn_section_leaves_those_places_alone(self):
        self.add_example(your_turn=False)
        stderr = self.assertRejects("prose", 'write "Three"')
        self.assertNotIn("Your turn", stderr)
        self.assertNotIn("#your-turn", stderr)

    def test_names_a_your_turn_link_to_an_example_without_one(self):
        self.edit("EXERCISES.md", "[`beta`](beta/README.md#your-turn)",
                  "[`beta`](beta/README.md#your-turn), [`alpha`](alpha/README.md#your-turn)")
        self.assertRejects("prose", "names alpha, which it must not")

    def test_fails_when_a_place_can_no_longer_be_found(self):
        cases = {"a rewritten count": ("README.md", "Two small console programs",
                                       "Small console programs", "README.md: no longer says"),
                 "a section renamed": ("TEACHING.md", "## A lesson plan", "## Plans",
                                       'TEACHING.md: has no section "A lesson plan"'),
                 "a table gone": ("TEACHING.md", "|---|---|\n", "",
                                  'TEACHING.md:3: the section "A lesson plan" has no table')}
        for case, (page, before, after, message) in cases.items():
            with self.subTest(case):
                self.setUp()
                self.edit(page, before, after)
                self.assertRejects("prose", message, "PROSE")


class Numbers(unittest.TestCase):
    def test_reads_and_writes_numbers_as_the_prose_does(self):
        for word, number in {"Eight": 8, "nine": 9, "twelve": 12, "12": 12, "many": -1}.items():
            with self.subTest(word):
                self.assertEqual(complete.number_of(word), number)
        for number, like, word in [(9, "Eight", "Nine"), (9, "eight", "nine"), (9, "8", "9"),
                                   (21, "Twenty", "21")]:
            with self.subTest(number=number, like=like):
                self.assertEqual(complete.word_for(number, like), word)


if __name__ == "__main__":
    unittest.main()
