"""The grading engine's own units (label grading): the full list of tests,
the words of each verdict, the CSV, the rubric, the copies, the sandbox's
command line and where mine/ is looked for."""

import csv
import io
import json
import os
import shutil
import signal
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tools"))

from office.grading import engine, folder, mine, report, sandbox  # noqa: E402
from office.grading import reference as references  # noqa: E402
from office.grading import verdict  # noqa: E402

PROJECT = HERE.parents[1]
NO_PATHS = verdict.Paths([])


def a_reference(names):
    ref = references.Reference(PROJECT, "one_to_one_in_step", Path("/nowhere"))
    ref.tests = [references.Test(f"one_to_one_in_step.{name}", [], ["unit"], "/nowhere", "unit")
                 for name in names]
    return ref


class FullList(unittest.TestCase):
    def test_a_test_that_did_not_report_is_a_failure_that_did_not_run(self):
        ref = a_reference(["A.Ran", "A.Silent", "A.NoRecord"])
        with tempfile.TemporaryDirectory() as records:
            for index in (0, 2):
                (Path(records) / f"{index}.json").write_text(json.dumps(
                    {"passed": True, "output": "", "kind": "unit"}))
            found = engine.collect_verdicts(ref, {"one_to_one_in_step.A.Ran": "run",
                                                  "one_to_one_in_step.A.NoRecord": "run"},
                                            Path(records), NO_PATHS, {})
        self.assertEqual([item.name for item in found], [test.name for test in ref.tests])
        self.assertEqual([item.outcome for item in found], ["passed", "did not run", "passed"])
        self.assertEqual(found[1].reason, "did not run: no result came back for this test")

    def test_a_test_that_ctest_did_not_report_did_not_run_whatever_its_record(self):
        ref = a_reference(["A.Unreported"])
        with tempfile.TemporaryDirectory() as records:
            (Path(records) / "0.json").write_text(json.dumps({"passed": True, "output": ""}))
            found = engine.collect_verdicts(ref, {}, Path(records), NO_PATHS, {})
        self.assertEqual(found[0].outcome, "did not run")


class Words(unittest.TestCase):
    def test_test_names_in_words(self):
        cases = [
            ("one_to_one_in_step.OneToOneInStepLinking.SecondSecretaryUnlinksTheFirst",
             "linking: second secretary unlinks the first"),
            ("one_to_one_in_step.output_closed",
             "says it cannot write, and exits 1, when its output is closed"),
            ("one_to_one_in_step.alone.cxx11",
             "builds on its own as C++11 and prints exactly its lines"),
            ("one_to_one_in_step.Links/OneToOneInStepScenarios.EveryObjectEndsWithTheExpected"
             "Partner/NullsWhenUnlinked",
             "scenarios: every object ends with the expected partner (nulls when unlinked)"),
            ("one_to_one_in_step.OneToOneInStep.IsExplicit<explicit_cases::MadeFrom<Office, int>>",
             "is explicit (MadeFrom<Office, int>)"),
        ]
        for name, words in cases:
            with self.subTest(name=name):
                self.assertEqual(verdict.test_words("one_to_one_in_step", name), words)

    def test_each_kind_of_end_in_words(self):
        valgrind_trace = ("==7== Invalid read of size 4\n"
                          "==7==    at 0x10A: Office::getRoom() const (Office.cpp:15)\n"
                          "==7==    by 0x10B: main (main.cpp:9)\n")
        own = {"Office.cpp": "mine/src/Office.cpp", "main.cpp": "mine/main.cpp"}
        cases = [
            ({"passed": False, "status": -signal.SIGSEGV, "output": "", "rerun_output":
              valgrind_trace, "kind": "unit"}, "unit",
             "crashed", "crashed: killed by signal SIGSEGV (segmentation fault); Invalid read of "
                        "size 4, at mine/src/Office.cpp:15"),
            ({"passed": False, "status": -signal.SIGABRT, "output": "", "kind": "unit"}, "unit",
             "crashed", "crashed: killed by signal SIGABRT (abort)"),
            ({"passed": False, "timed_out": True, "limit": 60, "output": "", "kind": "standards"},
             "standards", "timed out",
             "timed out: stopped after 60 s, the limit of each build as one standard "
             "(--slow-timeout); a loop that never ends?"),
            ({"passed": False, "timed_out": True, "limit": 10, "output": ""}, "unit",
             "timed out", "timed out: stopped after 10 s, the limit of each unit test "
                          "(--timeout); a loop that never ends?"),
            ({"passed": False, "status": 1, "output": "x_test.cpp:12: Failure\nExpected equality "
              "of these values:\n  a\n    Which is: 1\n  2\n[  FAILED  ] A.B (0 ms)\n"}, "unit",
             "failed", "Expected equality of these values: a Which is: 1 2 (x_test.cpp:12)"),
            ({"passed": False, "status": 1, "output": valgrind_trace}, "valgrind",
             "failed", "valgrind: Invalid read of size 4, at mine/src/Office.cpp:15"),
            ({"passed": False, "status": 1, "output": "[ RUN      ] A.B\n"
              "x_test.cpp:12: Failure\nValue of: ok\n"
              "  Actual: false\nExpected: true\n[  FAILED  ] A.B (0 ms)\n"}, "valgrind",
             "failed", "valgrind found no memory error and no leak, but Value of: ok Actual: "
                       "false Expected: true (x_test.cpp:12)"),
            ({"passed": False, "status": 1, "stage": "build",
              "output": "main.cpp:3:5: error: expected ‘;’ before ‘}’ token\n"}, "standards",
             "failed", "does not compile as this standard: main.cpp:3:5: error: expected ‘;’ "
                       "before ‘}’ token"),
        ]
        for record, kind, outcome, reason in cases:
            with self.subTest(reason=reason):
                found = verdict.from_record("x.y", "words", kind, record, NO_PATHS, own)
                self.assertEqual((found.outcome, found.reason), (outcome, reason))

    def test_a_build_error_is_kept_exactly_and_warnings_are_listed(self):
        log = ("In file included from a.cpp:1:\n"
               "src/Office.cpp:14:16: warning: unused variable ‘x’ [-Wunused-variable]\n"
               "src/Office.cpp:14:16: error: expected ‘,’ or ‘;’ before ‘secretary’\n"
               "src/Office.cpp:14:16: warning: unused variable ‘x’ [-Wunused-variable]\n")
        self.assertEqual(verdict.first_error(log),
                         "src/Office.cpp:14:16: error: expected ‘,’ or ‘;’ before ‘secretary’")
        # The word error in a folder's name, above the error, is no error.
        for folder in ("my-error", "error"):
            with self.subTest(folder=folder):
                named = (f"{folder}/src/Office.cpp: In member function ‘int Office::getRoom() "
                         f"const’:\n{folder}/src/Office.cpp:14:16: error: expected ‘;’ before "
                         "‘}’ token\n")
                self.assertEqual(verdict.first_error(named), f"{folder}/src/Office.cpp:14:16: "
                                                             "error: expected ‘;’ before ‘}’ token")
        for line in ("collect2: error: ld returned 1 exit status",
                     "cc1plus: fatal error: Office.h: No such file or directory",
                     "Office.cpp:(.text+0x1a): undefined reference to `Secretary::removeOffice()'"):
            with self.subTest(line=line):
                self.assertEqual(verdict.first_error(f"In function `main':\n{line}\n"), line)
        self.assertEqual(verdict.warnings_of(log),
                         ["src/Office.cpp:14:16: warning: unused variable ‘x’ [-Wunused-variable]"])

    def test_and_n_more_counts_the_others(self):
        self.assertEqual(engine.interface_problem(["a"]), "interface: a")
        self.assertEqual(engine.interface_problem(["a", "b", "c"]), "interface: a (and 2 more)")

    def test_paths_of_the_grading_machine_are_made_relative(self):
        paths = verdict.Paths([("/w/s/box/src/include/Office.h", "mine/Office.h"),
                               ("/w/s/box/src/", ""), ("/p/", "")])
        self.assertEqual(paths("/w/s/box/src/include/Office.h:3: x /w/s/box/src/main.cpp "
                               "/p/tests/unit/t.cpp"),
                         "mine/Office.h:3: x main.cpp tests/unit/t.cpp")


class Results(unittest.TestCase):
    def test_a_field_with_a_comma_or_a_quote_is_quoted(self):
        with tempfile.TemporaryDirectory() as out:
            path = Path(out) / "s.csv"
            rows = [["a", 'says "hi", then; more', "x\ny"]]
            report.write_csv(path, ["one", "two", "three"], rows)
            self.assertEqual(list(csv.reader(io.StringIO(path.read_text())))[1], rows[0])
            self.assertIn('"says ""hi"", then; more"', path.read_text())

    def test_the_roster_reads_folders_and_ids(self):
        with tempfile.TemporaryDirectory() as out:
            path = Path(out) / "roster.csv"
            path.write_text("folder,id\nalice,s1\n\n\"bob, jr\",s2\n")
            self.assertEqual(report.read_roster(path), {"alice": "s1", "bob, jr": "s2"})
            path.write_text("alice\n")
            with self.assertRaises(ValueError):
                report.read_roster(path)


class Rubric(unittest.TestCase):
    def settings(self, groups):
        handle = tempfile.NamedTemporaryFile("w", suffix=".json", delete=False)
        self.addCleanup(Path(handle.name).unlink)
        json.dump({"groups": groups}, handle)
        handle.close()
        return engine.Settings(project=PROJECT, example="one_to_one_in_step",
                               rubric=Path(handle.name))

    def test_every_test_in_exactly_one_group_and_the_score_weighted(self):
        ref = a_reference(["A.One", "A.Two", "B.One"])
        groups = engine.load_rubric(self.settings(
            [{"behaviour": "a", "weight": 3, "tests": ["^A\\."]},
             {"behaviour": "b", "weight": 1, "tests": ["^B\\."]}]), ref)
        result = engine.StudentResult("s", Path("."), folder.Found(), built=True)
        result.verdicts = [verdict.Verdict(name, "", "unit", outcome) for name, outcome in
                           zip([t.name for t in ref.tests], ["passed", "failed", "passed"])]
        self.assertEqual(engine.score_of(result, groups), 62)   # (3 * 1/2 + 1) / 4
        result.built = False
        self.assertEqual(engine.score_of(result, groups), 0)
        for bad, words in (([{"behaviour": "a", "weight": 1, "tests": ["^A\\."]}],
                            "one_to_one_in_step.B.One is in no group"),
                           ([{"behaviour": "a", "weight": 1, "tests": ["One"]},
                             {"behaviour": "b", "weight": 1, "tests": ["."]}],
                            "is in more than one group")):
            with self.assertRaisesRegex(engine.GradingError, words):
                engine.load_rubric(self.settings(bad), ref)

    def test_each_example_has_a_rubric_that_reads(self):
        from office import examples
        for item in examples.load(PROJECT):
            data = json.loads((engine.RUBRICS_DIR / f"{item.name}.json").read_text())
            self.assertTrue(data["groups"], item.name)


class Copies(unittest.TestCase):
    def test_layout_comments_and_names_are_normalised_away(self):
        one = "int f(int a) { // adds\n  return a + 1; }\n"
        two = "/* the same */\nint g(int b)\n{\n    return b+1;\n}\n"
        other = "int f(int a) { return a - 1; }\n"
        self.assertEqual(folder.normalised([one]), folder.normalised([two]))
        self.assertNotEqual(folder.normalised([one]), folder.normalised([other]))


class SandboxCommand(unittest.TestCase):
    def test_the_folders_of_the_build_programs_are_shown(self):
        # A compiler found through a folder of links that the sandbox would
        # otherwise show empty (one under /tmp): that folder is shown too.
        work = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, work, True)
        links = work / "bin"
        links.mkdir()
        (links / "c++").symlink_to(shutil.which("c++"))
        line = f": && {links / 'c++'} -o program main.o && :"
        reference = references.Reference(PROJECT, "one_to_one", work / "build",
                                         targets=[references.Command(line, "program", False)])
        self.assertEqual(reference.programs(), [str(links / "c++")])
        box = engine.make_sandbox(engine.Settings(work=work), work / "box",
                                  reference.programs())
        self.assertIn(links, box.visible)
        self.assertFalse(any(str(folder).startswith("/usr/") for folder in box.visible))

    def test_every_limit_and_isolation_is_on_the_command_line(self):
        work = Path(tempfile.mkdtemp())
        self.addCleanup(work.rmdir)
        box = sandbox.Sandbox(box=work / "s" / "box", project=PROJECT, hidden=[work],
                              limits=sandbox.Limits(memory_mb=100, processes=9, file_size_mb=3,
                                                    cpu_seconds=4))
        words = box.command(["prog"], work / "s" / "box")
        text = " ".join(words)
        if os.geteuid() == 0:
            # As root, bwrap isolates all but the users, and the command
            # runs as nobody in a user namespace of its own.
            isolation = ["--unshare-pid", "--unshare-net", "setpriv", "--reuid=65534", "unshare",
                         "--user"]
        else:
            isolation = ["--unshare-all"]
        for option in isolation + ["--die-with-parent", "--new-session", "--clearenv",
                       f"--as={100 << 20}", "--nproc=9", f"--fsize={3 << 20}", "--cpu=4:5"]:
            self.assertIn(option, words, text)
        # The project's expected outputs are hidden after the project is
        # shown, and the box is bound last of all.
        expected = str(PROJECT / "tests" / "output" / "expected")
        self.assertLess(words.index(str(PROJECT)), words.index(expected))
        self.assertEqual(words[words.index("--bind") + 1], str(work / "s" / "box"))
        self.assertGreater(words.index("--bind"), words.index(str(work)))
        self.assertEqual(words[-1], "prog")


class Mine(unittest.TestCase):
    def test_mine_is_looked_for_in_the_source_folder(self):
        self.assertEqual(mine.mine_folder(PROJECT), PROJECT / "mine")


if __name__ == "__main__":
    unittest.main()
