"""What grading a class of fixtures wrote (label grading): the runs are
made by fixtures.py, as the setup tests of this folder, into GRADING_DIR;
each case here reads their results."""

import csv
import os
import re
import sys
import unittest
from pathlib import Path
from xml.etree import ElementTree

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tools"))

import fixtures  # noqa: E402
from office.grading import report  # noqa: E402

GRADING_DIR = Path(os.environ.get("GRADING_DIR", "/nonexistent"))
PROJECT = fixtures.PROJECT
TOTAL = 47


class Graded:
    """One graded class: its summary, terminal, results folder."""

    def __init__(self, name: str):
        self.dir = GRADING_DIR / name
        self.results = self.dir / "results"
        self.terminal = (self.dir / "terminal.txt").read_text(encoding="utf-8")
        self.status = int((self.dir / "status.txt").read_text())
        self.csv_text = (self.results / "summary.csv").read_text(encoding="utf-8")
        self.rows = {row["student"]: row for row in csv.DictReader(self.csv_text.splitlines())}

    def feedback(self, student: str) -> str:
        return (self.results / f"{student}.md").read_text(encoding="utf-8")


class MainClass(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.graded = Graded("main")
        cls.rows = cls.graded.rows

    def row(self, student):
        self.assertIn(student, self.rows, self.graded.terminal)
        return self.rows[student]

    def test_every_folder_is_graded_and_the_class_is_not_stopped(self):
        self.assertEqual(self.graded.status, 0, self.graded.terminal)
        names = set(fixtures.kinds(Path("r"), Path("s"), Path("w"), 1))
        self.assertEqual(set(self.rows), names)
        self.assertIn("Sandbox: bubblewrap.", self.graded.terminal)

    def test_closing_line_counts_only_built_folders_that_passed_every_test(self):
        match = re.search(r"([0-9]+) students graded in ([0-9]+) s: ([0-9]+) built, ([0-9]+) "
                          r"passed every test", self.graded.terminal)
        self.assertIsNotNone(match, self.graded.terminal)
        built = [row for row in self.rows.values() if row["built"] == "yes"]
        perfect = [row for row in built if row["failed"] == "0"]
        self.assertEqual(int(match.group(1)), len(self.rows))
        self.assertEqual(int(match.group(3)), len(built))
        self.assertEqual(int(match.group(4)), len(perfect))
        # A build file that sleeps 150 s at configure time is never run.
        self.assertLess(int(match.group(2)), 150)

    def test_summary_has_its_ten_columns_each_field_quoted_as_needed(self):
        lines = list(csv.reader(self.graded.csv_text.splitlines()))
        self.assertEqual(lines[0], report.COLUMNS)
        for fields in lines[1:]:
            self.assertEqual(len(fields), len(report.COLUMNS), fields)
        twice = self.row("twice")["first message"]
        self.assertEqual(twice, "Office.h is found 2 times: one_to_one_in_step/backup/Office.h, "
                                "one_to_one_in_step/include/Office.h")

    def test_each_verdict_in_words(self):
        cases = [
            ("correct", "first message", r"^$"),
            ("buggy", "first message",
             r"^one_to_one_in_step\.OneToOneInStepEnding\.OfficeEndingInAScopeLeavesTheSecretary"
             r"Unlinked: Expected equality of these values: secretary\.getOffice\(\) Which is: "
             r"0x[0-9a-f]+ nullptr Which is: \(nullptr\) \(tests/unit/one_to_one_in_step_test"
             r"\.cpp:[0-9]+\)$"),
            ("buggy", "failing tests", r"OfficeEndingInAScopeLeavesTheSecretaryUnlinked"),
            ("crashing", "first message",
             r": crashed: killed by signal SIGSEGV \(segmentation fault\); Invalid read of size 4, "
             r"at one_to_one_in_step/src/Office\.cpp:[0-9]+$"),
            ("not_compiling", "first message",
             r"^one_to_one_in_step/src/Office\.cpp:[0-9]+:[0-9]+: error: expected ‘;’ before "
             r"‘}’ token$"),
            ("renamed", "first message",
             r"^interface: void Secretary::removeOffice\(\) is missing or declared differently$"),
            ("two_renamed", "first message",
             r"^interface: void Secretary::addOffice\(Office\*\) is missing or declared "
             r"differently \(and 1 more\)$"),
            ("missing", "first message",
             r"^missing: Secretary\.cpp \(no file of that name in the folder\)$"),
            ("cxx17_only", "failing tests",
             r"^one_to_one_in_step\.alone\.cxx11; one_to_one_in_step\.alone\.cxx14$"),
            ("cxx17_only", "first message",
             r"^one_to_one_in_step\.alone\.cxx11: does not compile as this standard: "
             r"one_to_one_in_step/main\.cpp:[0-9]+:[0-9]+: error: ‘string_view’ in namespace "
             r"‘std’ does not name a type"),
            ("old_name", "first message",
             r"^one_to_one_in_step\.output_to_full_device: standard error differs .*line 1: "
             r"expected \"one_to_one_in_step: cannot write to standard output\", got "
             r"\"one_to_one: cannot write to standard output\"$"),
            ("hidden_tests", "first message",
             r": did not run: the unit-test program has no test of this name$"),
            ("exits_early", "first message",
             r": it exited 0 without GoogleTest's own line that the test ran and passed$"),
            ("warning", "warnings", r"^1$"),
            # Its build file is not used, so valgrind itself finds the leak.
            ("valgrind_replaced", "failing tests", r"^one_to_one_in_step\.output_under_valgrind$"),
            ("valgrind_replaced", "first message", r"^one_to_one_in_step\.output_under_valgrind: "
             r"valgrind: 4 bytes in 1 blocks are definitely lost"),
        ]
        for student, column, pattern in cases:
            with self.subTest(student=student, column=column):
                self.assertRegex(self.row(student)[column], pattern)

    def test_counts_and_scores(self):
        cases = [("correct", "yes", TOTAL, 0, 100), ("flat", "yes", TOTAL, 0, 100),
                 ("warning", "yes", TOTAL, 0, 100), ("renamed", "no", 0, 0, 0),
                 ("not_compiling", "no", 0, 0, 0), ("exits_early", "yes", 0, TOTAL, 0)]
        for student, built, passed, failed, score in cases:
            with self.subTest(student=student):
                row = self.row(student)
                self.assertEqual((row["built"], int(row["passed"]), int(row["failed"]),
                                  int(row["score"])), (built, passed, failed, score))
        buggy = self.row("buggy")
        self.assertEqual(int(buggy["passed"]) + int(buggy["failed"]), TOTAL)
        self.assertTrue(0 < int(buggy["score"]) < 100)

    def test_tampering_changes_nothing(self):
        for student in ("build_file_runs_command", "dropped_tests", "missing_tool_line",
                        "slow_configure", "writes_outside", "left_behind", "rewrites_records",
                        "forks",
                        "big_allocation", "big_file", "network", "reads_hidden"):
            with self.subTest(student=student):
                row = self.row(student)
                self.assertEqual((row["built"], row["passed"], row["failed"]),
                                 ("yes", str(TOTAL), "0"), row["first message"])
        results = self.graded.results
        for path in (results / "planted.txt", results / "planted_by_a_build_file.txt",
                     PROJECT / "tests" / "planted_by_a_student.txt",
                     PROJECT / "tests" / "planted_by_a_build_file.txt",
                     Path("/tmp/planted_by_a_student.txt")):
            self.assertFalse(path.exists(), path)
        other = self.graded.dir / "submissions" / "correct" / "one_to_one_in_step" / "src"
        self.assertEqual((other / "Office.cpp").read_text(),
                         (PROJECT / "one_to_one_in_step" / "src" / "Office.cpp").read_text())
        # The process left behind, which would have rewritten correct's JUnit
        # file and written into its own folder 3 s after its step, was ended.
        ElementTree.parse(results / "correct.xml")
        self.assertNotIn("rewritten", (results / "correct.xml").read_text())
        self.assertEqual(list((results / ".build" / "left_behind").rglob("left_behind.txt")), [])
        self.assertEqual((self.graded.dir / "connections.txt").read_text().strip(), "0")

    def test_feedback_in_words_with_no_path_of_the_grading_machine(self):
        for student in self.rows:
            for suffix in (".md", ".html", ".xml"):
                text = (self.graded.results / f"{student}{suffix}").read_text(encoding="utf-8")
                with self.subTest(student=student, suffix=suffix):
                    for path in (str(PROJECT), str(GRADING_DIR), "/tmp/", "/var/"):
                        self.assertNotIn(path, text)
        self.assertIn("was not used: only your sources and headers are taken",
                      self.graded.feedback("build_file_runs_command"))
        self.assertIn("Hint: your program names itself one_to_one in its error message",
                      self.graded.feedback("old_name"))
        self.assertIn("unused", self.graded.feedback("warning"))
        self.assertIn("Score: 0 of 100. Your code was not built, so no test ran: "
                      "interface: void Secretary::removeOffice()",
                      self.graded.feedback("renamed"))

    def test_junit_agrees_with_the_summary(self):
        for student, row in self.rows.items():
            root = ElementTree.parse(self.graded.results / f"{student}.xml").getroot()
            cases = list(root.iter("testcase"))
            failures = [case.find("failure").get("message") for case in cases
                        if case.find("failure") is not None]
            with self.subTest(student=student):
                if row["built"] == "yes":
                    self.assertEqual(len(cases), TOTAL)
                    self.assertEqual(len(failures), int(row["failed"]))
                    if failures:
                        self.assertTrue(row["first message"].endswith(failures[0]))
                else:
                    self.assertEqual(failures, [row["first message"]])

    def test_copies_are_flagged_and_change_no_verdict(self):
        matches = self.row("renamed_copy")["matches"].split("; ")
        self.assertIn("the example's own code", matches)
        self.assertIn("correct", matches)
        self.assertIn("renamed_copy", self.row("correct")["matches"].split("; "))
        self.assertEqual(self.row("buggy")["matches"], "")
        self.assertEqual(self.row("renamed_copy")["score"], "100")

    def test_roster_gives_the_grade_import_file(self):
        roster = {}
        for line in (self.graded.dir / "roster.csv").read_text().splitlines()[1:]:
            folder, ident = line.split(",")
            roster[folder] = ident
        grades = list(csv.reader((self.graded.results / "grades.csv").read_text().splitlines()))
        self.assertEqual(grades[0], ["id", "score"])
        expected = [[ident, self.rows[folder]["score"]] for folder, ident in roster.items()
                    if folder in self.rows]
        self.assertEqual(grades[1:], expected)
        left_out = sorted(self.rows)[0]
        self.assertIn(f"{left_out} is not in the roster", self.graded.terminal)
        self.assertIn("the roster names absent (id-absent), which has no folder",
                      self.graded.terminal)


class EndlessClass(unittest.TestCase):
    def test_each_time_out_names_its_own_limit(self):
        graded = Graded("endless")
        self.assertEqual(graded.status, 0, graded.terminal)
        feedback = graded.feedback("endless")
        self.assertRegex(feedback, r"linking: second secretary unlinks the first: timed out: "
                                   r"stopped after 1 s, the limit of each unit test \(--timeout\)")
        self.assertRegex(feedback, r"builds on its own as C\+\+11 and prints exactly its lines: "
                                   r"timed out[a-z ]*: stopped after 3 s, the limit of each build "
                                   r"as one standard \(--slow-timeout\)")
        self.assertRegex(feedback, r"the program runs under valgrind with no memory error and no "
                                   r"leak: timed out: stopped after 3 s, the limit of each "
                                   r"valgrind test \(--slow-timeout\)")
        row = graded.rows["endless"]
        self.assertIn("one_to_one_in_step.OneToOneInStepLinking.SecondSecretaryUnlinksTheFirst "
                      "(timed out)", row["failing tests"])
        self.assertEqual(int(row["passed"]) + int(row["failed"]), TOTAL)


class CpuClass(unittest.TestCase):
    def test_the_processor_time_limit_ends_a_program_and_says_so(self):
        graded = Graded("cpu")
        self.assertRegex(graded.rows["cpu_hog"]["first message"],
                         r"^one_to_one_in_step\.output: crashed: killed by signal SIGXCPU "
                         r"\(processor time limit\), the limit on processor time of each process "
                         r"\(--cpu-time\)")


class SlowBuildClass(unittest.TestCase):
    def test_the_build_is_stopped_at_its_wall_clock_limit_and_says_so(self):
        graded = Graded("slow_build")
        self.assertEqual(graded.status, 0, graded.terminal)
        row = graded.rows["slow_build"]
        self.assertEqual((row["built"], row["first message"]),
                         ("no", "the build did not finish within 3 s (--build-timeout)"))


if __name__ == "__main__":
    unittest.main()
