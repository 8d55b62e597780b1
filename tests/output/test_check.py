"""The checker of a command (office.check) rejects every way in which a run
can differ from what is expected, saying how, and accepts what matches.

Each case runs the checker as the tests run it, as a command, and judges
its exit status and its words here, so that a checker that always exits 0,
or never says why, fails."""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
EXPECTED = HERE / "expected" / "many_to_many.txt"
OUTPUT = EXPECTED.read_bytes()


def program(stdout=b"", stderr=b"", status=0):
    """A command that writes exactly these bytes and exits with status."""
    code = ("import sys; sys.stdout.buffer.write(%r); sys.stdout.flush(); "
            "sys.stderr.buffer.write(%r); sys.exit(%d)" % (stdout, stderr, status))
    return [sys.executable, "-c", code]


def checker(options, command):
    return subprocess.run([sys.executable, "-m", "office.check", *options, "--", *command],
                          capture_output=True, text=True, env=os.environ.copy(), check=False)


class Fixture(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)

    def file(self, name, data: bytes):
        path = self.folder / name
        path.write_bytes(data)
        return str(path)

    def assertRejects(self, options, command, message):
        result = checker(options, command)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(message, result.stderr)

    def assertAccepts(self, options, command):
        result = checker(options, command)
        self.assertEqual(result.returncode, 0, result.stderr)


class ExactOutput(Fixture):
    def test_rejects_each_difference(self):
        trimmed = self.file("trimmed.txt", OUTPUT.replace(b" \n", b"\n"))
        empty = self.file("empty.txt", b"")
        crlf = OUTPUT.replace(b"\n", b"\r\n")
        # name: (options, command, message)
        cases = {
            "trimmed expectation": (["--stdout", trimmed], program(OUTPUT),
                                    "standard output differs"),
            "text before the output": (["--stdout", str(EXPECTED)],
                                       program(b"extra line\n" + OUTPUT),
                                       "standard output differs"),
            "text after the output": (["--stdout", str(EXPECTED)],
                                      program(OUTPUT + b"extra line\n"),
                                      "standard output differs"),
            "output where none is expected": (["--stdout", empty], program(OUTPUT),
                                              "standard output differs"),
            "unexpected standard error": (["--stdout", str(EXPECTED)],
                                          program(OUTPUT, b"noise\n"), "standard error differs"),
            "a failing program": (["--stdout", empty], program(status=1),
                                  "exit status was '1', expected 0"),
            "success where failure is expected": (["--stdout", str(EXPECTED), "--status", "1"],
                                                  program(OUTPUT),
                                                  "exit status was '0', expected 1"),
            "CR LF where LF is expected": (["--stdout", str(EXPECTED)], program(crlf),
                                           "standard output differs"),
            "LF where CR LF is expected": (["--stdout", str(EXPECTED), "--line-end", "CRLF"],
                                           program(OUTPUT), "standard output differs"),
            "killed after its output": (["--stdout", str(EXPECTED)],
                                        ["sh", "-c", 'cat "$0" && kill -9 $$', str(EXPECTED)],
                                        "exit status was 'killed by signal SIGKILL'"),
        }
        for name, (options, command, message) in cases.items():
            with self.subTest(name):
                self.assertRejects(options, command, message)

    def test_shows_trailing_spaces_and_carriage_returns(self):
        result = checker(["--stdout", str(EXPECTED)], program(b"secretary1: 101\r\n"))
        self.assertIn("secretary1: 101 $\n", result.stderr)
        self.assertIn("secretary1: 101\\r$\n", result.stderr)

    def test_accepts_what_matches(self):
        empty = self.file("empty.txt", b"")
        error = self.file("error.txt", b"many_to_many: cannot write to standard output\n")
        self.assertAccepts(["--stdout", str(EXPECTED)], program(OUTPUT))
        self.assertAccepts(["--stdout", str(EXPECTED), "--line-end", "CRLF"],
                           program(OUTPUT.replace(b"\n", b"\r\n")))
        self.assertAccepts(["--stdout", empty, "--stderr", error, "--status", "1"],
                           program(b"", b"many_to_many: cannot write to standard output\n", 1))


class Words(Fixture):
    def test_rejects_each_difference(self):
        words = program(b"some words\n")
        missing = self.file("holds.txt", b"a line\n")
        cases = {
            "success where failure is expected": (["--status", "nonzero"], words,
                                                  "exit status was 0, expected a failure"),
            "a failure without the message": (["--status", "nonzero", "--prints", "the words"],
                                              program(b"other\n", status=1),
                                              "nothing printed matches 'the words'"),
            "forbidden words": (["--not-prints", "some words"], words,
                                "the output matches 'some words', which it must not"),
            "a file without the line": (["--file", missing, "--holds", "absent line"], words,
                                        "matches 'absent line'"),
            "a file not written": (["--file", str(self.folder / "none"), "--holds", "x"], words,
                                   "was not written"),
            "a command that runs too long": (["--timeout", "0.5"],
                                             [sys.executable, "-c", "import time; time.sleep(30)"],
                                             "did not finish within 0.5 s"),
        }
        for name, (options, command, message) in cases.items():
            with self.subTest(name):
                self.assertRejects(options, command, message)

    def test_reads_line_breaks_as_spaces(self):
        self.assertAccepts(["--prints", "cannot write to standard output"],
                           program(b"cannot write\n  to standard\noutput\n"))

    def test_accepts_a_signal_as_a_failure_with_its_message(self):
        self.assertAccepts(["--status", "nonzero", "--prints", "^kill$"],
                           ["sh", "-c", "echo kill; kill -SEGV $$"])

    def test_refuses_a_command_line_it_cannot_read(self):
        for options in (["--status", "soon"], ["--prints", "("], ["--holds", "x"],
                        ["--stdout", str(HERE / "expected" / "no_such_example.txt")]):
            with self.subTest(options):
                result = checker(options, ["true"])
                self.assertEqual(result.returncode, 2, result.stderr)
        result = subprocess.run([sys.executable, "-m", "office.check", "--status", "0"],
                                capture_output=True, text=True, check=False)
        self.assertEqual(result.returncode, 2)
        self.assertIn("no command given after --", result.stderr)


if __name__ == "__main__":
    unittest.main()
