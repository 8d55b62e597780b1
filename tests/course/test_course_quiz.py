"""The course's own quiz file, against what the exercise runner observed:
one question for each exercise of each example, in its example's category,
whose right choice is what the runner observed, derived here from
observed.json alone, and whose link leads to the exercise's section of the
handout.

It reads, from the environment, OFFICE_COURSE_DIR (the folder the packs
are written to: the quiz file is the teachers' pack's, and the questions
link to the students' pack's handouts, relative to its top folder) and
OFFICE_OBSERVED (the runner's work folder, with each exercise's
observed.json).
"""

import html
import json
import os
import re
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from office import PROJECT_DIR, course, examples, markdown, quiz


def plain(answer_html: str) -> str:
    """A choice's text, without its HTML."""
    return html.unescape(re.sub(r"<[^>]+>", "", answer_html))


class QuizOfTheCourse(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        packs = Path(os.environ["OFFICE_COURSE_DIR"])
        cls.root = ET.parse(packs / "teachers" / course.QUIZ_FILE).getroot()
        cls.observed = Path(os.environ["OFFICE_OBSERVED"])
        cls.pack = packs / "students"
        cls.questions = {}
        cls.categories = {}
        cls.category_order = []
        category = None
        for element in cls.root:
            if element.get("type") == "category":
                category = element.findtext("category/text")
                cls.category_order.append(category)
                continue
            number = element.findtext("idnumber")
            assert number not in cls.questions, f"{number} is asked twice"
            cls.questions[number] = element
            cls.categories[number] = category

    def test_one_question_per_exercise_in_its_example_category(self):
        wanted = []
        for example in examples.load():
            document = markdown.read_file(PROJECT_DIR / example.name / "README.md")
            for exercise in document.exercises:
                name = f"{example.name}.exercise.{exercise.number}"
                wanted.append(name)
                with self.subTest(name):
                    self.assertEqual(self.categories.get(name),
                                     f"{quiz.CATEGORY_TOP}/{example.name}")
        self.assertEqual(sorted(self.questions), sorted(wanted))
        # One category for each example, each once, in the order of the list.
        self.assertEqual(self.category_order,
                         list(dict.fromkeys(self.categories[name] for name in wanted)))

    def test_each_right_answer_is_the_observed_outcome(self):
        for name, element in self.questions.items():
            with self.subTest(name):
                seen = json.loads((self.observed / name / "observed.json").read_text("utf-8"))
                answers = element.findall("answer")
                right = [plain(a.findtext("text")) for a in answers if a.get("fraction") == "100"]
                wrong = [plain(a.findtext("text")) for a in answers if a.get("fraction") == "0"]
                self.assertEqual(len(right), 1)
                self.assertEqual(len(right) + len(wrong), len(answers))
                self.assertGreaterEqual(len(wrong), 1)
                self.assertEqual(seen["test"], name)
                if seen["kind"] == "output":
                    self.assertTrue(seen["built"])
                    self.assertEqual(right[0], seen["stdout"])
                elif seen["kind"] in ("finding", "leak"):
                    # The one choice that the run's report names.
                    report = seen["stdout"] + seen["stderr"]
                    if seen["status"] == 0:
                        self.assertEqual(right[0], quiz.NOTHING_FOUND)
                    else:
                        self.assertIn(right[0], report)
                    for other in wrong:
                        self.assertNotIn(other, report)
                elif seen["built"]:
                    self.assertEqual(right[0], quiz.COMPILES)
                else:
                    # The compiler's own message, a line of what it printed.
                    self.assertTrue(right[0].startswith(quiz.NOT_COMPILING))
                    message = right[0][len(quiz.NOT_COMPILING):]
                    self.assertTrue(any(line.endswith(message)
                                        for line in seen["build_output"].splitlines()),
                                    message)

    def test_each_question_links_its_section_of_the_handout(self):
        for name, element in self.questions.items():
            with self.subTest(name):
                example = name.split(".")[0]
                links = re.findall(r'href="([^"]*)"', element.findtext("questiontext/text"))
                self.assertTrue(links)
                page, _, anchor = links[0].partition("#")
                self.assertEqual(page, f"{example}/handout.html")
                # Every link of the question leads to a section of a
                # handout of the pack, which a platform can show.
                for link in links:
                    page, _, anchor = link.partition("#")
                    self.assertRegex(page, r"^[a-z0-9_]+/handout\.html$", link)
                    handout = (self.pack / page).read_text(encoding="utf-8")
                    if anchor:
                        self.assertIn(f'id="{anchor}"', handout, link)


if __name__ == "__main__":
    unittest.main()
