"""Each example's interface probe, compiled as grading compiles it against
a student's folder (label grading): a folder whose member differs, in its
presence, its type or a property the tests need, is named in one line; the
example's own folder passes."""

import shutil
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tools"))

from office.edit import replace_once  # noqa: E402
from office.grading import engine  # noqa: E402
from office.grading import reference as references  # noqa: E402

PROJECT = HERE.parents[1]

# example, file, text, replacement, the member named ("" for none).
CASES = [
    ("one_to_one_in_step", None, None, None, ""),
    ("one_to_one_by_weak_ptr", None, None, None, ""),
    ("composition_by_unique_ptr", None, None, None, ""),
    ("one_to_one_by_weak_ptr", "include/Secretary.h",
     "void addOffice(const std::shared_ptr<Office>& vOffice);",
     "void addOffice(std::shared_ptr<Office> vOffice);",
     "interface: void Secretary::addOffice(const std::shared_ptr<Office>&) is missing or "
     "declared differently"),
    ("composition_by_unique_ptr", "main.cpp", "    void printOfficeBlockDetails() const;\n",
     "    void printOfficeBlockDetails() const;\n"
     "    OfficeBlock& operator=(const OfficeBlock& other) {\n"
     "        houseNo = other.houseNo;\n        return *this;\n    }\n",
     "interface: OfficeBlock can be copied, and must not be"),
    # The member's type, not only its name: int made long.
    ("one_to_one_in_step", "include/Office.h", "    int getRoom() const;",
     "    long getRoom() const;",
     "interface: int Office::getRoom() const is missing or declared differently"),
    # The classes in main.cpp are the graded folder's, not the project's.
    ("composition_by_unique_ptr", "main.cpp", "    int getWorkSpaces() const;",
     "    int getWorkspaces() const;",
     "interface: int Office::getWorkSpaces() const is missing or declared differently"),
]


class Probes(unittest.TestCase):
    def test_each_member_that_differs_is_named(self):
        top = Path(tempfile.mkdtemp(prefix="probes-"))
        self.addCleanup(shutil.rmtree, top, True)
        build = top / "build"
        references._run(["cmake", "-S", PROJECT, "-B", build, "-G", "Ninja",
                         "-DOFFICE_TEST_ALONE=OFF", "-DCMAKE_COMPILE_WARNING_AS_ERROR=OFF"],
                        "configuring", 300)
        made = {}
        for number, (example, file, before, after, member) in enumerate(CASES):
            with self.subTest(example=example, member=member or "none"):
                if example not in made:
                    reference = references.Reference(PROJECT, example, build)
                    reference.files = references.interface_files(PROJECT / example)
                    reference.probe = [command for command in references.commands_of(
                        build, f"{example}_interface", PROJECT / example, "ninja")
                        if command.compile]
                    self.assertTrue(reference.probe, example)
                    made[example] = reference
                folder = top / "folders" / f"{number}" / example
                shutil.copytree(PROJECT / example, folder)
                if file is not None:
                    path = folder / file
                    path.write_text(replace_once(path.read_text(), before, after, file))
                settings = engine.Settings(project=PROJECT, example=example,
                                           work=top / "work" / f"{number}")
                result = engine.grade_student(settings, made[example], f"case{number}",
                                              folder.parent, probe_only=True)
                if member:
                    self.assertFalse(result.built)
                    self.assertIn(member, result.problem_details, result.problem)
                else:
                    self.assertTrue(result.built, result.problem)


class SharedObjects(unittest.TestCase):
    def test_only_objects_that_name_no_file_of_the_example_are_shared(self):
        top = Path(tempfile.mkdtemp(prefix="shared-"))
        self.addCleanup(shutil.rmtree, top, True)
        build = top / "build"
        references._run(["cmake", "-S", PROJECT, "-B", build, "-G", "Ninja",
                         "-DOFFICE_TEST_ALONE=OFF", "-DCMAKE_COMPILE_WARNING_AS_ERROR=OFF"],
                        "configuring", 300)
        references._run(["ninja", "-C", build, "one_to_one_in_step_test"], "building", 300)
        commands = references.commands_of(build, "one_to_one_in_step_test",
                                          PROJECT / "one_to_one_in_step", "ninja",
                                          references.dependencies(build, "ninja"))
        shared = {Path(command.output).name: command.shared for command in commands
                  if command.compile}
        self.assertEqual(shared, {"one_to_one_in_step_test.cpp.o": False,
                                  "one_to_one_in_step_exception_test.cpp.o": False,
                                  "failing_allocation.cpp.o": True,
                                  "Office.cpp.o": False, "Secretary.cpp.o": False})


if __name__ == "__main__":
    unittest.main()
