"""The check kit of a course pack (label grading): the grading engine run
on a kit's own project, which holds the example's tests and build files but
not its finished code, with the full list of tests saved from the
project's own build (office.grading.kit, reference.from_saved). It must
run the very tests that the mine workflow runs, and say the same words."""

import json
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
from office.grading import kit, reference as references  # noqa: E402

PROJECT = fixtures.PROJECT
EXAMPLE = fixtures.EXAMPLE


def start(folder: Path) -> None:
    """The Your-turn start, as the README makes it: one_to_one's folder with
    this example's build file."""
    shutil.copytree(PROJECT / "one_to_one", folder, ignore=shutil.ignore_patterns("README.md",
                                                                                   "build*"))
    shutil.copy(PROJECT / EXAMPLE / "CMakeLists.txt", folder / "CMakeLists.txt")


class Kit(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = Path(tempfile.mkdtemp(prefix="kit-"))
        cls.top.chmod(0o755)
        cls.kit = cls.top / "check"
        cls.reference = kit.write(PROJECT, EXAMPLE, cls.kit, cls.top / "work",
                                  "start/CMakeLists.txt")
        cls.saved = json.loads((cls.kit / "reference.json").read_text(encoding="utf-8"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    maxDiff = None

    def from_saved(self, saved, name):
        return references.from_saved(self.kit / "project", saved, self.top / name, None, None,
                                     [], 300)

    def test_the_kit_holds_no_finished_code_and_runs_every_test_that_grading_runs(self):
        place = self.kit / "project" / EXAMPLE
        for path in place.rglob("*"):
            if path.is_file() and path.name != "CMakeLists.txt":
                self.assertEqual(path.read_bytes(), b"", f"{path} is not empty")
        finished = {path.read_bytes() for path in (PROJECT / EXAMPLE).rglob("*")
                    if path.suffix in (".cpp", ".h")}
        for path in self.kit.rglob("*"):
            if path.is_file() and path.stat().st_size:
                self.assertNotIn(path.read_bytes(), finished, f"{path} is finished code")
        made = self.from_saved(self.saved, "from-saved")
        self.assertEqual([(test.name, test.kind) for test in made.tests],
                         [(test.name, test.kind) for test in self.reference.tests])
        self.assertGreaterEqual(len(made.tests), 47)
        self.assertEqual(made.files, self.reference.files)
        # Each test runs the kit's build: no command names the project.
        for test in made.tests:
            for word in test.command + [test.working_directory]:
                self.assertNotIn(str(PROJECT) + "/", word.replace(str(self.top), "<kit>"),
                                 test.name)

    def test_a_saved_list_that_differs_from_the_kits_build_stops_it(self):
        def without(name):
            saved = json.loads(json.dumps(self.saved))
            saved["tests"] = [test for test in saved["tests"] if test["name"] != name]
            return saved

        dropped = without(f"{EXAMPLE}.output_closed")
        with self.assertRaisesRegex(references.ReferenceError,
                                    rf"this build makes {EXAMPLE}\.output_closed, which the saved "
                                    "list"):
            self.from_saved(dropped, "dropped")
        added = json.loads(json.dumps(self.saved))
        added["tests"].append({"name": f"{EXAMPLE}.output_elsewhere", "kind": "output",
                               "labels": ["output"]})
        with self.assertRaisesRegex(references.ReferenceError,
                                    rf"has {EXAMPLE}\.output_elsewhere, which this build does not"):
            self.from_saved(added, "added")
        no_units = json.loads(json.dumps(self.saved))
        no_units["tests"] = [test for test in no_units["tests"] if test["kind"] != "unit"]
        with self.assertRaisesRegex(references.ReferenceError, "none of .* unit tests is listed"):
            self.from_saved(no_units, "no-units")

    def test_the_same_words_as_mine_on_each_kind_of_folder(self):
        """The kit's command and the mine workflow on the project, each on
        the same folder, from the kit's folder: the same words, but for the
        path of the whole log, and the same exit status."""
        folders = self.top / "folders"
        start(folders / "start")
        for kind in ("correct", "buggy", "renamed"):
            layout, edits, build_file = fixtures.TIMING[kind]
            fixtures.write_folder(folders / kind, "flat", edits, build_file)
        mine = [sys.executable, "-S", "-m", "office.grading.mine", "--project", str(PROJECT),
                "--work", str(self.top / "mine"), "--example", EXAMPLE,
                "--build-file", "start/CMakeLists.txt", "--folder"]
        for kind in ("start", "correct", "buggy", "renamed"):
            with self.subTest(kind=kind):
                folder = f"../folders/{kind}"
                # The kit with nothing of the project's on the module path.
                alone = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
                ran = [subprocess.run(command + [folder], cwd=self.kit, capture_output=True,
                                      text=True, timeout=900, check=False, env=env)
                       for command, env in (([sys.executable, "check.py"], alone),
                                            (mine, None))]
                said = [kit.same_every_run(done.stdout + done.stderr) for done in ran]
                self.assertEqual(said[0], said[1])
                self.assertEqual(ran[0].returncode, ran[1].returncode, said[0])
                self.assertEqual(ran[0].returncode, 0 if kind == "correct" else 1, said[0])
                if kind == "correct":
                    self.assertIn(f"{folder}: every one of its 47 tests passed.", said[0])


if __name__ == "__main__":
    unittest.main()
