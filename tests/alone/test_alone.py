"""The runner of the builds of a folder alone (office.alone) builds what a
test's name says, and rejects what is not so, saying why.

The cases that build run the runner as the tests run it, as a command, on
small folders of their own, with the settings of the build that runs them
(the file that OFFICE_ALONE_SETTINGS names), and judge its exit status and
words here, so that a runner that always exits 0 fails them."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from office import alone

HERE = Path(__file__).resolve().parent
PROJECT = HERE.parents[1]
WRONG_EXERCISES = PROJECT / "tests" / "docs" / "fixtures" / "wrong_exercises"

# A folder of the examples' layout, with a class and a main, and what it prints.
CLASS_HEADER = """#pragma once

class Room {
public:
    explicit Room(int number);
    int number() const;

private:
    int number_;
};
"""
CLASS_SOURCE = """#include "Room.h"

Room::Room(int number) : number_(number) {}

int Room::number() const { return number_; }
"""
MAIN = """#include "Room.h"

#include <iostream>

int main() {
    Room room(101);
    std::cout << "Room " << room.number() << '\\n';
    return 0;
}
"""
BUILD_FILE = """cmake_minimum_required(VERSION 3.12...3.25)
project(rooms LANGUAGES CXX)
{standard}
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
add_library(rooms_classes STATIC src/Room.cpp)
target_include_directories(rooms_classes PUBLIC include)
add_executable(rooms main.cpp)
target_link_libraries(rooms PRIVATE rooms_classes)
"""
DEFAULT_STANDARD = """if(NOT DEFINED CMAKE_CXX_STANDARD)
  set(CMAKE_CXX_STANDARD 17)
endif()"""


class Names(unittest.TestCase):
    def test_reads_what_each_name_builds(self):
        cases = {
            "one_to_one.alone.cxx11": ("one_to_one", "standard", 11),
            "many_to_many_by_pointer.alone.cxx23": ("many_to_many_by_pointer", "standard", 23),
            "composition.exercise.4": ("composition", "exercise", 4),
            "aggregation.exercises": ("aggregation", "exercises", 0),
        }
        for name, (example, kind, number) in cases.items():
            with self.subTest(name):
                self.assertEqual(alone.parse_name(name),
                                 alone.TestName(example, kind, number))
                self.assertEqual(str(alone.parse_name(name)), name)

    def test_rejects_any_other_name(self):
        for name in ("one_to_one.alone.cxx12", "one_to_one.alone.cxx011", "one_to_one.alone",
                     "one_to_one.alone.cxx", "one_to_one.exercise.0", "one_to_one.output",
                     "One.alone.cxx11", "one_to_one.alone.cxx11.extra"):
            with self.subTest(name):
                with self.assertRaises(alone.AloneError):
                    alone.parse_name(name)


class Standard(unittest.TestCase):
    """check_standard, on compile commands as CMake writes them."""

    def commands(self, *flags_of_each, form="command"):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        entries = []
        for index, flags in enumerate(flags_of_each):
            words = ["/usr/bin/c++", "-Iinclude", *flags, "-o", f"{index}.o", "-c",
                     f"/src/file{index}.cpp"]
            entry = {"directory": "/build", "file": f"/src/file{index}.cpp"}
            if form == "command":
                entry["command"] = " ".join(words)
            else:
                entry["arguments"] = words
            entries.append(entry)
        path = Path(folder.name) / "compile_commands.json"
        path.write_text(json.dumps(entries), encoding="utf-8")
        return path

    def test_accepts_each_spelling_of_the_standard(self):
        cases = [(11, "-std=c++11"), (11, "-std=c++0x"), (14, "-std=c++1y"), (17, "-std=c++17"),
                 (20, "-std=c++2a"), (20, "-std=c++20"), (23, "-std=c++2b"), (23, "-std=c++23")]
        for standard, flag in cases:
            for form in ("command", "arguments"):
                with self.subTest(standard=standard, flag=flag, form=form):
                    alone.check_standard(self.commands(["-g", flag], [flag], form=form),
                                         standard, "rooms")

    def test_rejects_every_other_standard_naming_the_source(self):
        cases = {
            "another standard": (11, [["-std=c++11"], ["-std=c++17"]], "file1.cpp with -std=c++17"),
            "the GNU dialect": (11, [["-std=gnu++11"]], "file0.cpp with -std=gnu++11"),
            "no flag at all": (17, [["-g"]], "file0.cpp with no -std= flag"),
            "a second flag that wins": (11, [["-std=c++11", "-std=c++17"]],
                                        "file0.cpp with -std=c++11 -std=c++17"),
            "C++20's draft name for C++23": (23, [["-std=c++2a"]], "with -std=c++2a"),
        }
        for case, (standard, flags, message) in cases.items():
            with self.subTest(case):
                with self.assertRaises(alone.AloneError) as raised:
                    alone.check_standard(self.commands(*flags), standard, "rooms")
                self.assertIn(f"rooms must be built as C++{standard}", str(raised.exception))
                self.assertIn(message, str(raised.exception))

    def test_rejects_a_build_that_compiled_nothing(self):
        with self.assertRaises(alone.AloneError) as raised:
            alone.check_standard(self.commands(), 11, "rooms")
        self.assertIn("lists no compile command", str(raised.exception))


class Project(unittest.TestCase):
    """The runner as a command, on folders of a project of its own, with
    the settings of the build that runs the tests."""

    def setUp(self):
        # Each case's project and work folder stay between runs in the
        # folder that OFFICE_ALONE_SCRATCH names, if any, as the builds
        # alone of the examples do, so that a second run builds what
        # changed alone; else in a temporary folder.
        scratch = os.environ.get("OFFICE_ALONE_SCRATCH")
        if scratch:
            self.top = Path(scratch) / self.id().split(".", 1)[1]
        else:
            folder = tempfile.TemporaryDirectory()
            self.addCleanup(folder.cleanup)
            self.top = Path(folder.name)
        self.project = self.top / "project"
        if self.project.exists():
            shutil.rmtree(self.project)  # each file is written again: nothing is left over
        (self.project / "tests" / "output" / "expected").mkdir(parents=True)
        self.examples = {}

    def folder(self, name, build_file=BUILD_FILE.format(standard=DEFAULT_STANDARD),
               main=MAIN, output="Room 101\n", readme=None):
        """An example folder of the project, and its expected output."""
        folder = self.project / name
        (folder / "include").mkdir(parents=True, exist_ok=True)
        (folder / "src").mkdir(exist_ok=True)
        (folder / "CMakeLists.txt").write_text(build_file.replace("rooms", name))
        (folder / "include" / "Room.h").write_text(CLASS_HEADER)
        (folder / "src" / "Room.cpp").write_text(CLASS_SOURCE)
        (folder / "main.cpp").write_text(main)
        if readme is not None:
            (folder / "README.md").write_text(readme)
        (self.project / "tests" / "output" / "expected" / f"{name}.txt").write_text(output)
        self.examples[name] = str(folder)
        return folder

    def run_alone(self, name):
        settings = json.loads(Path(os.environ["OFFICE_ALONE_SETTINGS"]).read_text())
        settings.update(project_dir=str(self.project), work_dir=str(self.top / "work"),
                        examples=self.examples)
        path = self.top / "settings.json"
        path.write_text(json.dumps(settings))
        return subprocess.run([sys.executable, "-m", "office.alone", "--settings", str(path),
                               name], capture_output=True, text=True, check=False)

    def assertRejects(self, name, *messages):
        result = self.run_alone(name)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        for message in messages:
            self.assertIn(message, result.stderr)

    def assertAccepts(self, name):
        result = self.run_alone(name)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return result.stdout


@unittest.skipUnless(os.environ.get("OFFICE_ALONE_SETTINGS"),
                     "OFFICE_ALONE_SETTINGS names no settings of a build")
class Runner(Project):
    def test_builds_as_the_standard_that_the_name_says(self):
        self.folder("rooms")
        for standard in (11, 23):
            with self.subTest(standard=standard):
                self.assertIn(f"builds alone as C++{standard}",
                              self.assertAccepts(f"rooms.alone.cxx{standard}"))
                commands = self.top / "work" / f"rooms.alone.cxx{standard}" / "build" / \
                    "compile_commands.json"
                # In the compiler's spelling: Clang 14 writes c++2b for C++23.
                self.assertTrue(any(flag in commands.read_text()
                                    for flag in alone.standard_flags(standard)))

    def test_rejects_a_folder_that_builds_as_another_standard(self):
        # Whatever standard it is passed, this folder builds as C++17.
        self.folder("rooms", build_file=BUILD_FILE.format(standard="set(CMAKE_CXX_STANDARD 17)"))
        self.assertRejects("rooms.alone.cxx11", "rooms must be built as C++11",
                           "main.cpp with -std=c++17")

    def test_rejects_a_folder_without_its_expected_output(self):
        self.folder("rooms")
        (self.project / "tests" / "output" / "expected" / "rooms.txt").unlink()
        self.assertRejects("rooms.alone.cxx11", "rooms has no expected output",
                           "examples.complete names what to add")

    def test_rejects_a_program_that_prints_otherwise(self):
        self.folder("rooms", output="Room 102\n")
        self.assertRejects("rooms.alone.cxx14", "does not print exactly",
                           "standard output differs")

    def test_rejects_a_folder_that_does_not_build(self):
        self.folder("rooms", main=MAIN.replace("room.number()", "room.floor()"))
        self.assertRejects("rooms.alone.cxx17", "building rooms failed", "floor")

    def test_a_second_run_with_nothing_changed_compiles_nothing(self):
        self.folder("rooms")
        self.assertAccepts("rooms.alone.cxx17")
        build = self.top / "work" / "rooms.alone.cxx17" / "build"
        objects = sorted(build.rglob("*.o"))
        before = [path.stat().st_mtime_ns for path in objects]
        self.assertAccepts("rooms.alone.cxx17")
        self.assertEqual([path.stat().st_mtime_ns for path in objects], before)


LEAK_README = """# A wrong leak exercise

### 1. A leak exercise whose program leaks nothing

<!-- exercise -->
Replace

<!-- replace: main.cpp -->
```cpp
    int value = 1;
```

with

<!-- with -->
```cpp
    int value = 3;
```

<details>
<summary>Answer</summary>

<!-- answer: leak -->
```text
definitely lost
```

<!-- outcome: definitely lost -->

</details>
"""

# The README of an example with one exercise of each kind that holds, for
# the folder above; {answer} is what exercise 1 prints.
RIGHT_README = """# Rooms

### 1. Another room

<!-- exercise -->
Replace

<!-- replace: main.cpp -->
```cpp
    Room room(101);
```

with

<!-- with -->
```cpp
    Room room(102);
```

<details>
<summary>Answer</summary>

<!-- answer: output -->
```text
{answer}
```

<!-- outcome: Room 102 -->

</details>

### 2. Change the room

<!-- exercise -->
Replace

<!-- replace: main.cpp -->
```cpp
    Room room(101);
```

with

<!-- with -->
```cpp
    const Room room(101);
    room.number_ = 3;
```

<details>
<summary>Answer</summary>

<!-- answer: no-compile -->
<!-- diagnostic: private|protected -->
<!-- outcome: does not compile -->

</details>
"""


def runs_exercises() -> bool:
    """Whether the build runs the README exercises (natively, with the
    cmark-gfm command that the Markdown reader runs)."""
    path = os.environ.get("OFFICE_ALONE_SETTINGS")
    return bool(path and json.loads(Path(path).read_text())["exercises"]
                and (os.environ.get("OFFICE_CMARK_GFM") or shutil.which("cmark-gfm")))


@unittest.skipUnless(runs_exercises(), "this build runs no README exercises")
class Exercises(Project):
    """The exercise runner rejects an exercise that does not do what its
    answer says, saying why, and builds an exercise from the unchanged
    folder's tree only when that tree is of the folder as it is."""

    def wrong_exercises(self, readme=None):
        folder = self.project / "wrong_exercises"
        shutil.copytree(WRONG_EXERCISES, folder)
        if readme is not None:
            (folder / "README.md").write_text(readme)
        self.examples["wrong_exercises"] = str(folder)

    def test_rejects_each_kind_of_wrong_exercise(self):
        self.wrong_exercises()
        cases = {1: "standard output differs",
                 2: "the program must fail and report 'heap-use-after-free'",
                 3: "failed to build, but without a message that matches 'no compiler says "
                    "this'"}
        for number, message in cases.items():
            with self.subTest(exercise=number):
                self.assertRejects(f"wrong_exercises.exercise.{number}",
                                   f"exercise {number} of", message)

    def test_writes_what_it_observed_before_it_checks(self):
        # Each wrong exercise is rejected, and its observation is there all
        # the same, in place of one left by an earlier run.
        self.wrong_exercises()
        cases = {1: {"kind": "output", "built": True, "status": 0, "stdout": "2\n"},
                 2: {"kind": "finding", "built": True, "status": 1, "stdout": "1\n"},
                 3: {"kind": "no-compile", "built": False, "status": None, "stdout": ""}}
        for number, wanted in cases.items():
            with self.subTest(exercise=number):
                name = f"wrong_exercises.exercise.{number}"
                path = self.top / "work" / name / "observed.json"
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text('{"test": "left over"}')
                self.assertRejects(name, f"exercise {number} of")
                seen = json.loads(path.read_text(encoding="utf-8"))
                self.assertEqual({key: seen[key] for key in wanted}, wanted)
                self.assertEqual(seen["test"], name)
                if wanted["built"]:
                    self.assertNotIn("build_output", seen)
                else:
                    self.assertRegex(seen["build_output"], r"main\.cpp:[0-9]+:[0-9]+: error: ")

    def test_rejects_a_leak_that_valgrind_does_not_find(self):
        settings = json.loads(Path(os.environ["OFFICE_ALONE_SETTINGS"]).read_text())
        if not settings["valgrind"]:
            self.skipTest("this build has no valgrind")
        self.wrong_exercises(LEAK_README)
        self.assertRejects("wrong_exercises.exercise.1",
                           "the program must fail and report 'definitely lost'")

    def test_rejects_a_readme_that_the_reader_rejects(self):
        self.wrong_exercises(LEAK_README.replace("<!-- answer: leak -->", "<!-- answer -->"))
        self.assertRejects("wrong_exercises.exercises", "the Markdown reader rejects it",
                           '"answer" names no kind')
        self.assertRejects("wrong_exercises.exercise.1", "the Markdown reader rejects it")

    def test_rejects_an_exercise_that_is_not_there(self):
        self.wrong_exercises()
        self.assertRejects("wrong_exercises.exercise.4", "has 3 exercises, not 4")

    def test_builds_from_the_unchanged_tree_only_when_it_is_the_folders(self):
        folder = self.folder("rooms", readme=RIGHT_README.format(answer="Room 102"))
        self.assertAccepts("rooms.alone.cxx17")
        reused = "main.cpp alone compiled again, with the tree of rooms.alone.cxx17"
        self.assertIn(f"prints exactly the answer ({reused})",
                      self.assertAccepts("rooms.exercise.1"))
        self.assertIn(f"does not compile, with the diagnostic its answer gives ({reused})",
                      self.assertAccepts("rooms.exercise.2"))
        # The classes change, and the tree of the unchanged folder is not
        # built again: the exercise must not link the old classes.
        (folder / "src" / "Room.cpp").write_text(
            CLASS_SOURCE.replace("return number_;", "return number_ + 1;"))
        (folder / "README.md").write_text(RIGHT_README.format(answer="Room 103"))
        self.assertIn("prints exactly the answer (the whole copy built)",
                      self.assertAccepts("rooms.exercise.1"))

    def test_lists_each_exercise_anew_after_an_edit_of_its_readme(self):
        folder = self.folder("rooms", readme=RIGHT_README.format(answer="Room 102"))
        self.assertEqual(self.assertAccepts("exercises").splitlines(), [
            "rooms.exercise.1 output rooms.alone.cxx17",
            "rooms.exercise.2 no-compile rooms.alone.cxx17"])
        self.assertEqual(len(self.assertAccepts("exercises").splitlines()), 2)
        # A third exercise, a finding, which is built whole with the sanitizers.
        third = RIGHT_README.split("### 2.")[1].replace(" Change the room", "### 3. Again")
        (folder / "README.md").write_text(RIGHT_README.format(answer="Room 102") + "\n"
                                          + third.replace("no-compile", "finding").replace(
                                              "<!-- diagnostic: private|protected -->",
                                              "```text\nheap-use-after-free\n```"))
        self.assertEqual(self.assertAccepts("exercises").splitlines()[2],
                         "rooms.exercise.3 finding -")

    def test_reuses_no_tree_whose_last_build_failed(self):
        folder = self.folder("rooms", readme=RIGHT_README.format(answer="Room 102"))
        self.assertAccepts("rooms.alone.cxx17")
        # The classes no longer compile: the C++17 build fails, and leaves
        # the library of the classes as they were.
        (folder / "src" / "Room.cpp").write_text(CLASS_SOURCE.replace("number_;", "number;"))
        self.assertRejects("rooms.alone.cxx17", "building rooms failed")
        self.assertRejects("rooms.exercise.1", "failed", "number")

    def test_the_unchanged_trees_build_of_an_exercise_is_checked_too(self):
        self.folder("rooms", readme=RIGHT_README.format(answer="Room 101"))
        self.assertAccepts("rooms.alone.cxx17")
        self.assertRejects("rooms.exercise.1", "does not print exactly the answer",
                           "standard output differs")


if __name__ == "__main__":
    unittest.main()
