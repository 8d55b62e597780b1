"""The README checks (office.readme) reject what is wrong, saying what, and
accept what is right.

Each case runs a check as the tests run it, as a command, on a small
Markdown file of fixtures/ or on a copy of one with a fault planted in it,
and judges its exit status and its words here, so that a check that always
exits 0, or never says why, fails."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from office import edit, markdown, readme

HERE = Path(__file__).resolve().parent
FIXTURES = HERE / "fixtures"
PROJECT = Path(os.environ.get("OFFICE_PROJECT_DIR", HERE.parents[1]))


def run(*arguments):
    return subprocess.run([sys.executable, "-m", "office.readme", *map(str, arguments)],
                          capture_output=True, text=True, env=os.environ.copy(), check=False)


class Fixture(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)

    def planted(self, fixture, before, after, name="README.md"):
        """A copy of a fixture, in a folder of its own, with one text
        replaced."""
        text = (FIXTURES / fixture).read_text(encoding="utf-8")
        path = self.folder / name
        path.write_text(edit.replace_once(text, before, after, fixture), encoding="utf-8")
        return path

    def assertRejects(self, arguments, *messages):
        result = run(*arguments)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        for message in messages:
            self.assertRegex(result.stderr, message)
        return result

    def assertAccepts(self, arguments, message="(?s).*"):
        result = run(*arguments)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertRegex(result.stdout, message)
        return result


class Rejects(Fixture):
    def check_cases(self, cases):
        """cases: name: (arguments, message)."""
        for name, (arguments, message) in cases.items():
            with self.subTest(name):
                self.assertRejects(arguments, message)

    def test_each_broken_link(self):
        self.check_cases({
            "a broken link": (["check", FIXTURES / "broken_link.md"],
                              r"line 3: the link to 'missing-guide.md' leads to no file"),
            "a broken anchor": (["check", FIXTURES / "broken_anchor.md"],
                                r"line 5: the link to '#missing' leads to no heading"),
            "a broken anchor in another file": (
                ["check", FIXTURES / "anchor_in_another_file.md"],
                r"#absent' leads to no heading of .*broken_anchor\.md"),
            "a link from the root": (["check", FIXTURES / "root_link.md"],
                                     r"starts at the repository's root"),
            "a file that is not there": (["check", self.folder / "absent.md"],
                                         r"absent\.md: cannot be read"),
        })

    def test_each_malformed_exercise_and_output(self):
        self.check_cases({
            "an answer swallowed by HTML": (["check", FIXTURES / "malformed_exercise.md"],
                                            r"line 5: the exercise has no answer"),
            "an answer outside its details": (
                ["check", FIXTURES / "answer_outside_details.md"],
                r"line 20: the \"answer\" comment is outside the exercise's <details> section"),
            "the old marker form": (
                ["check", FIXTURES / "old_marker_form.md"],
                r'line 5: "exercise: no-compile" tells the outcome to anyone who reads the '
                r'source; write "<!-- exercise -->" here, and give the kind inside the '
                r"exercise's <details> section, as \"<!-- answer: no-compile -->\""),
            "the old marker form, for the exercise runner": (
                ["exercise", FIXTURES / "old_marker_form.md", 1], r"write \"<!-- exercise -->\""),
            "an exact output that differs": (
                ["check", FIXTURES / "exact_output.md", "--expected",
                 FIXTURES / "exact_output.txt"],
                r"line 4: the exact-output block differs from .*exact_output\.txt(.|\n)*"
                r"shown:    101: secretary1\$\n.*expected: 101: secretary1 \$"),
            "no exact output to compare": (
                ["check", FIXTURES / "broken_anchor.md", "--expected",
                 FIXTURES / "exact_output.txt"], r"no exact-output block"),
            "an exercise that is not there": (["exercise", FIXTURES / "broken_link.md", 2],
                                              r"no exercise 2; there are 0 exercises"),
            "an outcome before its question": (
                ["check", FIXTURES / "outcome_before_question.md"],
                r"line 5: 'does not compile', the outcome of the exercise \"1\. Read it through "
                r"a const reference\", stands before its answer, which opens at line 28"),
            "an exercise without an outcome": (
                ["check", FIXTURES / "exercise_without_outcome.md"],
                r"line 5: the exercise \"1\. An exercise\" marks no outcome"),
        })

    def test_each_faulty_handout(self):
        self.check_cases({
            "a handout of an answer outside its details": (
                ["handout", FIXTURES / "answer_outside_details.md", self.folder / "kept"],
                r"line 20: the \"answer\" comment is outside the exercise's <details> section"),
            "a handout without the original text": (
                ["handout", FIXTURES / "original_text_in_answer.md", self.folder / "original"],
                r"README\.md: the exercise \"1\. An exercise\" is not there whole"),
            "an outcome in a handout": (
                ["handout", FIXTURES / "outcome_in_handout.md", self.folder / "outcome"],
                r"README\.md: line 24: 'a is 2', the outcome of the exercise \"1\. An "
                r"exercise\", is left in"),
            "a handout that keeps a section that is no hint": (
                ["handout", FIXTURES / "details_outside_an_exercise.md", self.folder / "details"],
                r"README\.md: line 10: a <details> section that is no hint is left in"),
        })

    def test_refuses_a_command_line_it_cannot_read(self):
        for arguments in (["check"], ["lines"], ["exercise", "x.md", "one"], ["sing"], []):
            with self.subTest(arguments):
                self.assertEqual(run(*arguments).returncode, 2)


class Accepts(Fixture):
    def test_a_readme_whose_outcomes_stand_only_in_their_answers(self):
        self.assertAccepts(["check", FIXTURES / "outcome_places.md",
                            "--before", FIXTURES / "broken_link.md"],
                           r"^.*outcome_places\.md: 1 relative link leads where it says; 2 "
                           r"exercises; outcomes checked against .*broken_link\.md\n$")
        self.assertAccepts(["handout", FIXTURES / "outcome_places.md", self.folder / "out"],
                           r"2 exercises in .*README\.md, their answers in .*ANSWERS\.md")

    def test_an_exact_output_that_matches(self):
        expected = self.folder / "expected.txt"
        expected.write_bytes(b"101: secretary1\n")
        self.assertAccepts(["check", FIXTURES / "exact_output.md", "--expected", expected],
                           r"0 relative links lead where they say; 0 exercises; exact output "
                           r"matches\n$")

    def test_hands_the_exercise_runner_each_exercise(self):
        result = self.assertAccepts(["exercise", FIXTURES / "outcome_places.md", 2])
        self.assertEqual(json.loads(result.stdout), {
            "number": 2, "kind": "no-compile", "heading": "2. Read it through a const reference",
            "anchor": "2-read-it-through-a-const-reference",
            "edits": [{"file": "main.cpp", "before": "    int a = 1;\n",
                       "after": "    const int a = 1;\n    a = 2;\n"}],
            "answer": "",
            "diagnostic": "assignment of read-only variable|cannot assign to variable"})
        self.assertAccepts(["exercises", FIXTURES / "outcome_places.md"], r"^output\nno-compile\n$")


class Outcomes(Fixture):
    """An outcome planted anywhere a learner reads before its answer opens
    fails the check, which names its line; the fixture as it is passes
    (Accepts), so each failure is the planted outcome's."""

    def test_an_outcome_anywhere_before_its_answer(self):
        question = "Does it still build?\n\n<details>"
        # name: (text replaced, by, the line the check names)
        cases = {
            "in a pitfall": ("does it still build?\n", "it does not compile.\n", 5),
            "in its own heading": ("### 2. Read it through a const reference\n",
                                   "### 2. Read it through a const reference (does not compile)\n",
                                   44),
            "in its own question": ("Does it still build?", "It does not compile.", 62),
            "on the line just before its details": (
                question, "Does it still build?\nIt does not compile.\n<details>", 63),
            "in capitals across a line break, with marks": (
                "Does it still build?", "It **Does not\n`compile`**.", 62),
            "in its own edit's prose": ("with\n\n<!-- with -->\n```cpp\n    const",
                                        "with the line that does not compile\n\n<!-- with -->\n"
                                        "```cpp\n    const", 54),
            "in its own edit's code": ("    a = 2;\n", "    a = 2;  // does not compile\n", 59),
            "in an earlier exercise's question": ("What does it print?",
                                                  "What does it print? Exercise 2 does not "
                                                  "compile.", 27),
        }
        for name, (before, after, line) in cases.items():
            with self.subTest(name):
                path = self.planted("outcome_places.md", before, after)
                self.assertRejects(["check", path],
                                   rf"line {line}: 'does not compile', the outcome of the "
                                   r"exercise \"2\. Read it through a const reference[^\"]*\", "
                                   r"stands before its answer, which opens at line 6[45]")

    def test_its_own_answer_in_its_question(self):
        path = self.planted("outcome_places.md", "What does it print?", "It prints: a is 2.")
        self.assertRejects(["check", path], r"line 27: 'a is 2', the outcome of the exercise "
                           r"\"1\. Print the new value\", stands before its answer, which opens "
                           r"at line 29")

    def test_a_line_that_its_answer_prints_shown_before_it(self):
        # Unmarked as an outcome, a printed line still gives the answer away
        # when it stands whole before the answer: in an output shown
        # earlier, or on the line just before the <details> section.
        cases = {
            "in an earlier output": ("## Predict, then check\n",
                                     "```text\na is 2\n```\n\n## Predict, then check\n", 9),
            "just before its details": ("What does it print?\n",
                                        "What does it print?\n\n    a is 2\n", 29),
        }
        for name, (before, after, line) in cases.items():
            with self.subTest(name):
                text = (FIXTURES / "outcome_places.md").read_text(encoding="utf-8")
                text = edit.replace_once(text, "<!-- outcome: a is 2 -->",
                                         "<!-- outcome: a becomes 2 -->", "fixture")
                text = edit.replace_once(text, before, after, "fixture")
                path = self.folder / "README.md"
                path.write_text(text, encoding="utf-8")
                self.assertRejects(["check", path],
                                   rf"line {line}: 'a is 2', a line that the exercise \"1\. Print "
                                   r"the new value\" prints and the program does not, stands "
                                   r"before its answer")

    def test_an_outcome_in_the_top_readme(self):
        top = self.folder / "top.md"
        top.write_text("# The map\n\n| Example | Shows |\n|---|---|\n"
                       "| `sample` | a `const` that does\nnot compile |\n", encoding="utf-8")
        self.assertRejects(["check", FIXTURES / "outcome_places.md", "--before", top],
                           r"top\.md: line 5: 'does not compile', the outcome of the exercise "
                           r"\"2\. Read it through a const reference\" of .*outcome_places\.md, "
                           r"stands in a page read before it")

    def test_an_outcome_of_the_your_turn_section_before_it(self):
        path = self.planted("outcome_places.md", "does it still build?\n",
                            "does it still build? Print it before the assignment.\n")
        self.assertRejects(["check", path], r"line 5: 'print it before the assignment', an "
                           r"outcome of the Your-turn section, stands before \"## Your turn\" "
                           r"\(line 74\)")
        # Inside the Your-turn section itself, a hint may say it.
        path = self.planted("outcome_places.md", "so that it prints the value once.",
                            "so that it prints the value once: print it before the assignment.")
        self.assertAccepts(["check", path])

    def test_a_handout_holds_no_outcome_at_all(self):
        # After its answer, an outcome gives nothing away in the README, but
        # a handout has no answer for it to follow.
        cases = {
            "of an exercise": ("Write the program yourself,",
                               "Exercise 2 does not compile. Write the program yourself,",
                               r"README\.md: line 49: 'does not compile', the outcome of the "
                               r"exercise \"2\. Read it through a const reference\", is left in"),
            "of the Your-turn section": ("Write the program yourself,",
                                         "Print it before the assignment: write it yourself,",
                                         r"README\.md: line 49: 'print it before the "
                                         r"assignment', an outcome of the Your-turn section, is "
                                         r"left in"),
        }
        for name, (before, after, message) in cases.items():
            with self.subTest(name):
                path = self.planted("outcome_places.md", before, after)
                self.assertAccepts(["check", path])
                self.assertRejects(["handout", path, self.folder / "out"], message)

    def test_the_your_turn_section_marks_an_outcome_when_asked(self):
        path = self.planted("outcome_places.md", "<!-- outcome: print it before the "
                            "assignment -->\n", "")
        self.assertAccepts(["check", path])
        self.assertRejects(["check", path, "--your-turn-marked"],
                           r"line 74: the Your-turn section marks no outcome: add a section "
                           r"\"## After your turn\"")
        self.assertAccepts(["check", FIXTURES / "outcome_places.md", "--your-turn-marked"])


class Lines(Fixture):
    """The map against examples.json and the expected outputs of a small
    project of one example."""

    def project(self, lines=1):
        (self.folder / "examples.json").write_text(json.dumps({"examples": [
            {"name": "composition", "counterpart": None, "your_turn": False, "lines": lines},
            {"name": "aggregation", "counterpart": "composition", "your_turn": False,
             "lines": 5}]}), encoding="utf-8")
        expected = self.folder / "tests" / "output" / "expected"
        expected.mkdir(parents=True)
        for name in ("composition", "aggregation"):
            shutil.copy(PROJECT / "tests" / "output" / "expected" / f"{name}.txt", expected)
        return self.folder

    def test_rejects_each_stale_row(self):
        cases = {
            "a stale count": ("| composition | 1 |", "| composition | 2 |",
                              r"line 5: the map says composition prints 2 of \"Lines printed\"; "
                              r".*composition\.txt has 1"),
            "a row for no example": ("| aggregation | 5 |\n", "| aggregation | 5 |\n"
                                     "| office_tower | 3 |\n",
                                     r"line 7: the map names office_tower, which is no example"),
            "no row for an example": ("| aggregation | 5 |\n", "",
                                      r"line 3: the map has no row for aggregation"),
            "rows out of order": ("| composition | 1 |\n| aggregation | 5 |",
                                  "| aggregation | 5 |\n| composition | 1 |",
                                  r"line 3: the map lists the examples as aggregation, "
                                  r"composition; examples.json has them as composition, "
                                  r"aggregation"),
            "no map": ("| Example | Lines printed |", "| Examples | Lines printed |",
                       r"no table whose first header is \"Example\""),
        }
        project = self.project()
        for name, (before, after, message) in cases.items():
            with self.subTest(name):
                path = self.planted("map.md", before, after)
                self.assertRejects(["lines", path, "--project", project], message)

    def test_rejects_a_stale_list(self):
        project = self.project(lines=2)
        self.assertRejects(["lines", FIXTURES / "map.md", "--project", project],
                           r"examples\.json: composition prints 2 lines by its \"lines\"; "
                           r".*composition\.txt has 1")

    def test_accepts_a_map_that_holds(self):
        self.assertAccepts(["lines", FIXTURES / "map.md", "--project", self.project()],
                           r"matches each of 2 examples")


class Handout(unittest.TestCase):
    """The handout's own check fails a handout that a faulty writer made: one
    that keeps an answer, a marker or a hint that is none, or loses a block
    of an edit, an answer or what follows the Your-turn section."""

    def setUp(self):
        self.document = markdown.read_file(FIXTURES / "outcome_places.md")
        self.questions, self.answers = readme.make_handout(self.document)

    def problems(self, questions, answers):
        return readme.check_handout(self.document, markdown.read(questions, "README.md"),
                                    markdown.read(answers, "ANSWERS.md"))

    def test_a_handout_as_written_holds(self):
        self.assertEqual(self.problems(self.questions, self.answers), [])
        self.assertIn("## After your turn\n\nThe finished code", self.answers)
        self.assertNotIn("<!--", self.questions + self.answers)

    def test_each_fault_of_a_writer(self):
        whole = self.document.text
        exercise = self.document.exercises[0]
        details = "".join(self.document.lines[exercise.details_line - 1:
                                              exercise.details_end_line])
        cases = {
            "an answer kept": (self.questions.replace("## Your turn", details + "\n## Your turn"),
                               self.answers, "the answer to \"1. Print the new value\" is left in"),
            "the README kept whole": (whole, self.answers, "a marker is left in"),
            "a marker kept": (self.questions.replace("Replace", "<!-- exercise -->\nReplace", 1),
                              self.answers, "a marker is left in"),
            "an answer's section kept": (
                self.questions.replace("## Your turn", "<details>\n<summary>Answer</summary>\n\n"
                                       "</details>\n\n## Your turn"), self.answers,
                "a <details> section that is no hint is left in"),
            "a block of an edit lost": (self.questions.replace("    a = 2;\n", "", 1),
                                        self.answers,
                                        "the exercise \"2. Read it through a const reference\" "
                                        "is not there whole"),
            "an answer lost": (self.questions, self.answers.replace("a is 2\n", ""),
                               "the answer to \"1. Print the new value\" is not there"),
            "an exercise's heading lost": (self.questions, self.answers.replace(
                "## 2. Read it through a const reference", "## 2."),
                "the answer to \"2. Read it through a const reference\" is not there"),
            "what follows the Your-turn section lost": (
                self.questions, self.answers.replace("## After your turn", "## After"),
                "the section \"After your turn\" is not there"),
        }
        for name, (questions, answers, message) in cases.items():
            with self.subTest(name):
                self.assertIn(message, "\n".join(self.problems(questions, answers)))

    def test_links_lead_from_the_handout_to_the_checkout(self):
        with tempfile.TemporaryDirectory() as folder:
            source = Path(folder) / "example" / "README.md"
            source.parent.mkdir()
            (Path(folder) / "guide.md").write_text("# Guide\n", encoding="utf-8")
            (source.parent / "main.cpp").write_text("", encoding="utf-8")
            text = (FIXTURES / "outcome_places.md").read_text(encoding="utf-8")
            text = edit.replace_once(
                text, "## Your turn\n",
                "## Your turn\n\nSee [the guide](../guide.md#guide), [the code](main.cpp), "
                "[exercise 1](#1-print-the-new-value) and [after it](#after-your-turn).\n")
            text = edit.replace_once(text, "It prints the new value.",
                                     "It prints the new value (see [exercise 2]"
                                     "(#2-read-it-through-a-const-reference)).")
            source.write_text(text, encoding="utf-8")
            out = Path(folder) / "build" / "handouts" / "example"
            problems, _ = readme.write_handout(str(source), str(out))
            self.assertEqual(problems, [])
            written = (out / "README.md").read_text(encoding="utf-8")
            self.assertIn("[the guide](../../../guide.md#guide), [the code](../../../example/"
                          "main.cpp), [exercise 1](#1-print-the-new-value) and "
                          "[after it](ANSWERS.md#after-your-turn)", written)
            answers = (out / "ANSWERS.md").read_text(encoding="utf-8")
            self.assertIn("[exercise 2](README.md#2-read-it-through-a-const-reference)", answers)


if __name__ == "__main__":
    unittest.main()
