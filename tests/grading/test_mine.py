"""The mine workflow on a copy of the project (label grading): a learner's
folder under the source folder's mine/, checked by the same engine and
tests as grading a class."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import fixtures  # noqa: E402

PROJECT = fixtures.PROJECT
EXAMPLE = fixtures.EXAMPLE


def project_copy(folders):
    """A copy of the project, with each (layout, edits, build file) of
    folders under its mine/, by name."""
    top = Path(tempfile.mkdtemp(prefix="mine-"))
    top.chmod(0o755)
    copy = top / "project"
    shutil.copytree(PROJECT, copy, ignore=shutil.ignore_patterns(
        "build", "build-*", "node_modules", ".git", "mine", "__pycache__", ".cache"))
    for name, (layout, edits, build_file) in folders.items():
        # As a learner starts it: the example's own layout, in mine/<example>.
        staging = top / "staging"
        fixtures.write_folder(staging, "nested", edits, build_file)
        shutil.move(str(staging / EXAMPLE), str(copy / "mine" / name))
        shutil.rmtree(staging)
    return top, copy


def workflow(copy):
    return subprocess.run(["cmake", "--workflow", "--preset", "mine"], cwd=copy,
                          capture_output=True, text=True, timeout=900, check=False)


class Mine(unittest.TestCase):
    def check(self, folders):
        top, copy = project_copy(folders)
        self.addCleanup(shutil.rmtree, top, True)
        return copy, workflow(copy)

    def test_a_folder_that_passes_gets_one_line(self):
        copy, done = self.check({EXAMPLE: fixtures.TIMING["correct"]})
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn(f"\nmine/{EXAMPLE}: every one of its 47 tests passed.\n", done.stdout)
        self.assertNotRegex(done.stdout, r"FAILED|TIMED OUT|CRASHED")
        # Its build file is the example's own: nothing to say of it, and
        # nothing follows the line: no test of the folder is listed.
        self.assertNotIn("CMakeLists.txt", done.stdout)
        report = done.stdout.split(f"\nmine/{EXAMPLE}: every one of its 47 tests passed.\n", 1)
        self.assertEqual(report[1].splitlines(), [], done.stdout)

    def test_a_build_file_of_its_own_is_said_to_be_unused(self):
        layout, edits, build_file = fixtures.TIMING["correct"]
        copy, done = self.check({EXAMPLE: (layout, edits, build_file + "# mine\n")})
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn(f"\nmine/{EXAMPLE}: every one of its 47 tests passed.\n  Your "
                      "CMakeLists.txt was not used", done.stdout)

    def test_each_failure_with_its_reason_and_the_whole_log(self):
        copy, done = self.check({EXAMPLE: fixtures.TIMING["buggy"]})
        output = done.stdout + done.stderr
        self.assertNotEqual(done.returncode, 0, output)
        self.assertRegex(output, r"FAILED: ending: office ending in a scope leaves the secretary "
                                 r"unlinked\n    Expected equality of these values: "
                                 r"secretary\.getOffice\(\)")
        self.assertIn("43 of 47 tests passed.", output)
        log = re.search(r"The whole log: (\S+)", output)
        self.assertIsNotNone(log, output)
        self.assertTrue(Path(log.group(1)).is_file(), log.group(1))
        self.assertTrue(Path(log.group(1)).is_relative_to(copy / "build" / "mine"))

    def test_a_start_without_its_build_file_the_old_name_and_the_standard(self):
        layout, edits, _ = fixtures.TIMING["correct"]
        edits = [("main.cpp", fixtures.CANNOT_WRITE,
                  "\"one_to_one: cannot write to standard output\""),
                 ("main.cpp", fixtures.MAIN_START,
                  "#include <string_view>\n\nint main() {\n"
                  "    const std::string_view greeting{\"hello\"};\n"
                  "    static_cast<void>(greeting);\n")]
        one_to_one = (PROJECT / "one_to_one" / "CMakeLists.txt").read_text()
        copy, done = self.check({EXAMPLE: (layout, edits, one_to_one)})
        output = done.stdout + done.stderr
        self.assertNotEqual(done.returncode, 0, output)
        self.assertIn(f"Your CMakeLists.txt is one_to_one's, not {EXAMPLE}'s: the start was "
                      "copied without its build file.", output)
        self.assertIn(f"Hint: your program names itself one_to_one in its error message; as "
                      f"this example it is {EXAMPLE}.", output)
        self.assertRegex(output, r"FAILED: builds on its own as C\+\+11 and prints exactly its "
                                 r"lines\n    does not compile as this standard: .*string_view")

    def test_with_no_folder_it_says_how_to_start(self):
        copy, done = self.check({})
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("There is no folder of yours under mine/ yet", done.stdout)
        self.assertIn("cp -r one_to_one/main.cpp one_to_one/include one_to_one/src "
                      "mine/one_to_one_in_step/", done.stdout)

    def test_without_bubblewrap_it_says_so_in_one_line(self):
        top, copy = project_copy({EXAMPLE: fixtures.TIMING["correct"]})
        self.addCleanup(shutil.rmtree, top, True)
        environment = dict(os.environ, PYTHONPATH=str(copy / "tools"),
                           PYTHONDONTWRITEBYTECODE="1")
        done = subprocess.run([sys.executable, "-m", "office.grading.mine", "--project", str(copy),
                               "--work", str(top / "work"), "--bwrap", str(top / "no-bwrap")],
                              capture_output=True, text=True, env=environment, timeout=900,
                              check=False)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        lines = done.stdout.splitlines()
        self.assertEqual(lines[0], "bubblewrap is not installed, so your code runs here without "
                                   "the sandbox that grading runs it in (sudo apt-get install "
                                   "bubblewrap to have it).")
        self.assertIn(f"mine/{EXAMPLE}: every one of its 47 tests passed.", lines)


if __name__ == "__main__":
    unittest.main()
