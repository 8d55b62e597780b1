"""The format check (office.format) names each source that clang-format
would change and says how to fix them, and its fix formats exactly those
sources: run as the build runs them, as commands, on a small project of
their own with the project's .clang-format, with the clang-format that
OFFICE_CLANG_FORMAT names."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PROJECT = Path(__file__).resolve().parents[1]
FORMATTED = "int main() {\n    return 0;\n}\n"
UNFORMATTED = "int main() { return 0;  }\n"


@unittest.skipUnless(os.environ.get("OFFICE_CLANG_FORMAT"), "OFFICE_CLANG_FORMAT is not set")
class Format(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.project = Path(folder.name)
        shutil.copy(PROJECT / ".clang-format", self.project / ".clang-format")
        for relative in ("example/main.cpp", "example/src/Office.cpp", "tests/unit/a_test.cpp",
                         "bench/bench.cpp"):
            (self.project / relative).parent.mkdir(parents=True, exist_ok=True)
            (self.project / relative).write_text(FORMATTED)

    def run_format(self, what):
        return subprocess.run([sys.executable, "-m", "office.format", "--clang-format",
                               os.environ["OFFICE_CLANG_FORMAT"], "--project", str(self.project),
                               "--fix-command", "the fix command", what],
                              capture_output=True, text=True, check=False)

    def test_accepts_formatted_sources(self):
        result = self.run_format("check")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("4 sources are formatted", result.stdout)

    def test_names_each_unformatted_source_and_says_how_to_fix_it(self):
        for relative in ("example/src/Office.cpp", "bench/bench.cpp"):
            (self.project / relative).write_text(UNFORMATTED)
        result = self.run_format("check")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("clang-format would change 2 of the 4 sources:\n"
                      "  bench/bench.cpp\n  example/src/Office.cpp\n", result.stderr)
        self.assertIn("run:\n  the fix command\n", result.stderr)
        self.assertNotIn("example/main.cpp", result.stderr)

    def test_the_fix_formats_what_the_check_reads(self):
        (self.project / "tests/unit/a_test.cpp").write_text(UNFORMATTED)
        # Not a source of the check, so not the fix's either.
        (self.project / "notes.cpp").write_text(UNFORMATTED)
        result = self.run_format("fix")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((self.project / "tests/unit/a_test.cpp").read_text(), FORMATTED)
        self.assertEqual((self.project / "notes.cpp").read_text(), UNFORMATTED)
        self.assertEqual(self.run_format("check").returncode, 0)


if __name__ == "__main__":
    unittest.main()
