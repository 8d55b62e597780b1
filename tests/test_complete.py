"""The check that every example is complete (office.complete) names each
missing piece, and each line of prose that no longer counts or lists the
examples as examples.json does.

Each case copies the files the check reads to a folder of its own, breaks
one thing, and runs the check as the tests run it, as a command, judging
its exit status and words here, so that a check that always exits 0, or
never says what is missing, fails."""

import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from office import complete, examples

PROJECT = Path(__file__).resolve().parents[1]


def copy_project(target: Path) -> None:
    """What the check reads: the list, the pages, each example's folder, and
    the expected outputs, objects facts and interface probes."""
    for page in ["examples.json", "README.md", "CONTRIBUTING.md", "TEACHING.md", "EXERCISES.md"]:
        shutil.copy(PROJECT / page, target / page)
    for example in examples.names(PROJECT):
        shutil.copytree(PROJECT / example, target / example,
                        ignore=shutil.ignore_patterns("build*"))
    for folder in ["tests/output/expected", "tests/objects/facts", "tests/interface"]:
        shutil.copytree(PROJECT / folder, target / folder)


class Fixture(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.project = Path(folder.name)
        copy_project(self.project)

    def run_check(self, what):
        return subprocess.run([sys.executable, "-m", "office.complete", "--project",
                               str(self.project), what],
                              capture_output=True, text=True, check=False)

    def edit(self, relative, before, after):
        path = self.project / relative
        text = path.read_text(encoding="utf-8")
        self.assertIn(before, text, f"{relative} no longer holds the text this case changes")
        path.write_text(text.replace(before, after, 1), encoding="utf-8")

    def add_example(self, name="office_tower", your_turn=True, lines=3):
        path = self.project / "examples.json"
        data = json.loads(path.read_text(encoding="utf-8"))
        data["examples"].append({"name": name, "counterpart": "composition",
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
    def test_accepts_the_project_as_it_is(self):
        self.assertAccepts("pieces")

    def test_names_each_missing_piece_with_the_file_to_add(self):
        self.add_example()
        self.assertRejects(
            "pieces",
            "office_tower: its build file is missing: add office_tower/CMakeLists.txt",
            "office_tower: its main is missing: add office_tower/main.cpp",
            "add tests/output/expected/office_tower.txt, the 3 lines it prints",
            "office_tower: its README is missing: add office_tower/README.md",
            'office_tower: the map has no row for it: add one to the table under "## The map"',
            "add tests/objects/facts/office_tower.json, with its readme step",
            "office_tower: its interface probe is missing: add tests/interface/office_tower.cpp")

    def test_names_each_piece_that_disagrees_with_the_list(self):
        # name: (what to break, as (file, before, after) or a file to remove; message)
        cases = {
            "a line count": (("examples.json", '"name": "aggregation", "counterpart": '
                              '"composition", "your_turn": true, "lines": 5',
                              '"name": "aggregation", "counterpart": "composition", '
                              '"your_turn": true, "lines": 6'),
                             "tests/output/expected/aggregation.txt has 5 lines, but "
                             "examples.json says it prints 6"),
            "a Your-turn section not in the list": (
                ("examples.json", '"name": "aggregation", "counterpart": "composition", '
                 '"your_turn": true', '"name": "aggregation", "counterpart": "composition", '
                 '"your_turn": false'),
                'has a "## Your turn" section, but examples.json says aggregation has none'),
            "a Your-turn section missing": (
                ("aggregation/README.md", "## Your turn", "## Your own turn"),
                "aggregation: examples.json says it has a Your-turn section"),
            "a map row missing": (("README.md", "| [`one_to_one`](one_to_one/README.md) |",
                                   "| [`one_to_one`](one_to_one/README.md) extra |"),
                                  "one_to_one: the map has no row for it"),
            "facts without a readme step": (("tests/objects/facts/many_to_many.json",
                                             '"readme"', '"unread"'),
                                            "tests/objects/facts/many_to_many.json has no "
                                            "readme step"),
            "an interface probe missing": ("tests/interface/many_to_many_by_pointer.cpp",
                                           "many_to_many_by_pointer: its interface probe is "
                                           "missing"),
            "the expected output missing": ("tests/output/expected/composition.txt",
                                            "composition: its expected output is missing"),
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
        shutil.copytree(self.project / "composition", self.project / "office_tower")
        shutil.copy(self.project / "tests/output/expected/composition.txt",
                    self.project / "tests/output/expected/office_tower.txt")
        self.assertRejects("pieces",
                           "the folder office_tower/ holds a main.cpp, but is not in examples.json",
                           "tests/output/expected/office_tower.txt is the output of no example")


class Prose(Fixture):
    def test_accepts_the_pages_as_they_are(self):
        self.assertAccepts("prose")

    def test_names_each_line_that_a_ninth_example_makes_wrong(self):
        self.add_example()
        lines = self.assertRejects(
            "prose",
            '"Eight small console programs" counts 8 programs, but examples.json has 9: '
            'write "Nine"',
            '"eight programs" counts 8 programs, but examples.json has 9: write "nine"',
            'counts 5 READMEs with a "Your turn" section, but examples.json has 6: write "Six"',
            'the text under "The map" does not name `office_tower`',
            'the row "Shown by" of the table under "Which relationship is which" does not '
            "name `office_tower`",
            'CONTRIBUTING.md:', 'the layout under "Layout" does not show office_tower/',
            'TEACHING.md:', 'the table under "A lesson plan" does not name `office_tower`',
            "EXERCISES.md:", "leads to office_tower/README.md#your-turn").splitlines()
        # Each names its line: the line of the page that holds what to change.
        for line in lines:
            page, number, _ = line.split(":", 2)
            with self.subTest(line):
                text = (self.project / page).read_text(encoding="utf-8").splitlines()
                self.assertTrue(number.isdigit() and 0 < int(number) <= len(text), line)
        self.assertIn("Eight small", (self.project / "README.md").read_text(
            encoding="utf-8").splitlines()[int(lines[0].split(":")[1]) - 1])

    def test_a_ninth_without_a_your_turn_section_leaves_that_count_alone(self):
        self.add_example(your_turn=False)
        stderr = self.assertRejects("prose", 'write "Nine"')
        self.assertNotIn("Your turn", stderr)
        self.assertNotIn("#your-turn", stderr)

    def test_fails_when_a_place_can_no_longer_be_found(self):
        self.edit("README.md", "Eight small console programs", "Small console programs")
        self.assertRejects("prose", "README.md: no longer says", "PROSE")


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
