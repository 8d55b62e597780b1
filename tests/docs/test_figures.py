"""The check of the copies held that the READMEs give (office.figures) fails
on one wrong figure, naming it, and passes on the READMEs as they are.

Each case plants one fault in a copy of bench/README.md or of
many_to_many/README.md, runs the check as a command with the program
copies_held that the build made ($OFFICE_COPIES_HELD), and judges its exit
status and words here."""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from office import edit

PROJECT = Path(os.environ.get("OFFICE_PROJECT_DIR", Path(__file__).resolve().parents[2]))
BENCH = PROJECT / "bench" / "README.md"
CHART = PROJECT / "many_to_many" / "README.md"


def figures(bench=BENCH, chart=CHART, program=None):
    program = program or os.environ.get("OFFICE_COPIES_HELD", "copies_held")
    return subprocess.run([sys.executable, "-m", "office.figures", "--copies-held", program,
                           "--bench", str(bench), "--chart", str(chart)],
                          capture_output=True, text=True, check=False)


class Figures(unittest.TestCase):
    def planted(self, original, before, after):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        path = Path(folder.name) / "README.md"
        text = original.read_text(encoding="utf-8")
        path.write_text(edit.replace_once(text, before, after, str(original)), encoding="utf-8")
        return path

    def test_the_readmes_give_what_linking_holds(self):
        result = figures()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, r"^[1-9][0-9]+ figures of copies held in .* are what "
                         r"linking holds\n$")

    def test_one_wrong_figure_fails(self):
        # name: (README, text, its fault, message)
        cases = {
            "a count of copies in a bench table": (
                BENCH, "| 3 | 12 | 1,448 |", "| 3 | 13 | 1,448 |",
                r"README.md: line 71: office_with_n_secretaries, n = 3 shows 13; linking holds "
                r"12 copies"),
            "a count by pointer": (
                BENCH, "| 2 | 0 | 40 | 32 | 4 | 0.248 |", "| 2 | 1 | 40 | 32 | 4 | 0.248 |",
                r"office_with_n_secretaries by pointer, n = 2 shows 1; linked by pointer, it "
                r"holds no copy"),
            "a size in a bench table": (
                BENCH, "| 5 | 4,412 |", "| 6 | 4,412 |",
                r"line 195: k_by_k, n = 6 shows 4,412; linking holds 23,858 copies"),
            "a table of copies lost": (
                BENCH, "| n | copies held | bytes allocated | bytes held after | allocations | "
                "time (µs) |\n|---:|---:|---:|---:|---:|---:|\n| 1 | 0 | 16 | 16 | 2 | 0.180 |",
                "| n | copies kept | bytes allocated | bytes held after | allocations | "
                "time (µs) |\n|---:|---:|---:|---:|---:|---:|\n| 1 | 0 | 16 | 16 | 2 | 0.180 |",
                r"7 tables of copies held; there are two for each of the 4 patterns"),
            "a label of the chart": (
                CHART, '"1 pair, 4 links (87)"', '"1 pair, 4 links (88)"',
                r"the chart's label \"1 pair, 4 links \(88\)\" shows 88; linking holds 87"),
            "a bar of the chart": (
                CHART, "1.94, 3.62", "1.95, 3.62",
                r"the bar of \"1 pair, 4 links \(87\)\" shows 1.95; linking holds 87 copies, "
                r"so it is 1.94"),
            "a label that names no pattern": (
                CHART, '"2 by 2 (26)"', '"2 by 3 (26)"',
                r"the chart's label \"2 by 3 \(26\)\" names no pattern"),
            "a bar lost": (CHART, ", 3.64]", "]", r"the chart has 16 labels and 15 bars"),
        }
        for name, (original, before, after, message) in cases.items():
            with self.subTest(name):
                path = self.planted(original, before, after)
                result = figures(**({"bench": path} if original == BENCH else {"chart": path}))
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertRegex(result.stderr, message)

    def test_a_program_that_cannot_count_fails(self):
        result = figures(program="false")
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, r"false exit status 1, with 0 counts for \d+ figures")


if __name__ == "__main__":
    unittest.main()
