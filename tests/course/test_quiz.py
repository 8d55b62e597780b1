"""Tests of the quiz's builder (office.quiz): its questions, made from a
small README and runs observed by hand, where what was observed differs
from what the README's answers say. The course's own quiz file is tested by
test_course_quiz.py."""

import html
import unittest
import xml.etree.ElementTree as ET
from office import markdown, quiz

README = """# Sample

## Exercises

### 1. Print it twice

<!-- exercise -->
Replace, in `main.cpp`,

<!-- replace: main.cpp -->
```cpp
    print();
```

with

<!-- with -->
```cpp
    print();
    print();
```

What does it print?

<details>
<summary>Answer</summary>

<!-- answer: output -->
```text
7
7
```

<!-- outcome: twice -->
</details>

### 2. Delete it twice

<!-- exercise -->
Replace, in `main.cpp`,

<!-- replace: main.cpp -->
```cpp
    delete p;
```

with

<!-- with -->
```cpp
    delete p;
    delete p;
```

What does a sanitizer say?

<details>
<summary>Answer</summary>

<!-- answer: finding -->
```text
attempting double-free
```

<!-- outcome: double-free -->
</details>

### 3. Read it late

<!-- exercise -->
Replace, in `main.cpp`,

<!-- replace: main.cpp -->
```cpp
    print();
```

with

<!-- with -->
```cpp
    delete p;
    print();
```

What does a sanitizer say?

<details>
<summary>Answer</summary>

<!-- answer: finding -->
```text
heap-use-after-free
```

<!-- outcome: use-after-free -->
</details>

### 4. Copy it

<!-- exercise -->
Replace, in `main.cpp`,

<!-- replace: main.cpp -->
```cpp
    print();
```

with

<!-- with -->
```cpp
    Sample copy = *p;
```

Does it compile?

<details>
<summary>Answer</summary>

<!-- answer: no-compile -->
<!-- diagnostic: use of deleted function -->
<!-- outcome: deleted -->
It does not.
</details>
"""

ORIGINAL = "7\n"


def observed(number, kind, built=True, status=0, stdout="", stderr="", build_output=""):
    return quiz.Observed(f"sample.exercise.{number}", kind, built, build_output, status, stdout,
                         stderr)


# What the runs showed. The first prints three lines, not the README's two,
# and the second reports a use after free, not the README's double free:
# the quiz must give what was observed.
OBSERVED = {
    1: observed(1, "output", stdout="7\n7\n7\n"),
    2: observed(2, "finding", status=1, stderr="==1==ERROR: AddressSanitizer: heap-use-after-free"),
    3: observed(3, "finding", status=1, stderr="==1==ERROR: AddressSanitizer: heap-use-after-free"),
    4: observed(4, "no-compile", built=False, status=None,
                build_output="[1/2] Building CXX object main.cpp.o\n"
                             "/tmp/x/main.cpp:9:20: error: use of deleted function "
                             "'Sample::Sample(const Sample&)'\n"),
}


def right_texts(question):
    return [choice.text for choice in question.choices if choice.right]


class HandoutLinks(unittest.TestCase):
    def test_each_link_leads_to_a_handout_or_becomes_its_text(self):
        names = {"rooms", "halls"}
        cases = [
            ('<a href="#2-another-room">exercise 2</a>',
             '<a href="https://example.org/rooms/handout.html#2-another-room">exercise 2</a>'),
            ('<a href="../halls/README.md#1-a-hall">halls</a>',
             '<a href="https://example.org/halls/handout.html#1-a-hall">halls</a>'),
            ('<a href="../halls/README.md">halls</a>',
             '<a href="https://example.org/halls/handout.html">halls</a>'),
            ('<a href="../EXERCISES.md#undo">the guide</a>', "the guide"),
            ('<a href="../other/README.md">other</a>', "other"),
            ('<a href="https://example.com/x">x</a>', '<a href="https://example.com/x">x</a>'),
        ]
        for given, expected in cases:
            with self.subTest(given):
                self.assertEqual(quiz.handout_links(given, "rooms", "https://example.org/",
                                                    names), expected)


class QuizOfASample(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.document = markdown.read(README)
        assert not cls.document.errors, cls.document.errors
        cls.questions = quiz.questions_of("sample", cls.document, OBSERVED, ORIGINAL)

    def test_one_question_per_exercise_in_order(self):
        self.assertEqual([q.id for q in self.questions],
                         [f"sample.exercise.{n}" for n in (1, 2, 3, 4)])

    def test_each_question_has_one_right_choice_among_distinct_ones(self):
        for question in self.questions:
            with self.subTest(question.id):
                self.assertEqual(len(right_texts(question)), 1)
                texts = [choice.text for choice in question.choices]
                self.assertEqual(len(texts), len(set(texts)))
                self.assertGreaterEqual(len(texts), 2)

    def test_the_right_choice_is_what_the_run_observed_not_what_the_readme_says(self):
        cases = [
            (0, "7\n7\n7\n"),
            (1, "heap-use-after-free"),
            (2, "heap-use-after-free"),
            (3, "It does not compile: error: use of deleted function "
                "'Sample::Sample(const Sample&)'"),
        ]
        for index, right in cases:
            with self.subTest(self.questions[index].id):
                self.assertEqual(right_texts(self.questions[index]), [right])

    def test_the_choices_are_the_original_the_other_edits_and_the_findings(self):
        outputs = {choice.text for choice in self.questions[0].choices}
        self.assertEqual(outputs, {"7\n7\n7\n", ORIGINAL})
        findings = {choice.text for choice in self.questions[1].choices}
        self.assertEqual(findings, {"attempting double-free", "heap-use-after-free",
                                    quiz.NOTHING_FOUND})
        compiles = {choice.text for choice in self.questions[3].choices}
        self.assertIn(quiz.COMPILES, compiles)

    def test_an_edit_that_compiled_after_all_is_answered_so(self):
        seen = dict(OBSERVED)
        seen[4] = observed(4, "no-compile", stdout=ORIGINAL)
        questions = quiz.questions_of("sample", self.document, seen, ORIGINAL)
        self.assertEqual(right_texts(questions[3]), [quiz.COMPILES])

    def test_a_finding_that_names_two_findings_is_refused(self):
        seen = dict(OBSERVED)
        seen[2] = observed(2, "finding", status=1,
                           stderr="heap-use-after-free ... attempting double-free")
        with self.assertRaisesRegex(quiz.QuizError, "exactly one"):
            quiz.questions_of("sample", self.document, seen, ORIGINAL)

    def test_the_question_gives_the_edit_and_the_question_but_no_answer_or_marker(self):
        prompt = self.questions[0].prompt_html
        self.assertIn("print();\n    print();", html.unescape(prompt))
        self.assertIn("What does it print?", prompt)
        self.assertNotIn("<!--", prompt)
        self.assertNotIn("Answer", prompt)
        self.assertNotIn("twice", prompt.replace("Print it twice", ""))

    def test_the_xml_has_a_category_and_links_each_question_to_its_section(self):
        root = ET.fromstring(quiz.quiz_xml(self.questions))
        kinds = [question.get("type") for question in root]
        self.assertEqual(kinds, ["category"] + ["multichoice"] * 4)
        self.assertEqual(root[0].findtext("category/text"), f"{quiz.CATEGORY_TOP}/sample")
        text = root[1].findtext("questiontext/text")
        self.assertIn('href="sample/handout.html#1-print-it-twice"', text)
        self.assertEqual(root[1].find("questiontext").get("format"), "html")
        right = [a for a in root[1].findall("answer") if a.get("fraction") == "100"]
        self.assertEqual([a.findtext("text") for a in right], ["<pre>7\n7\n7\n</pre>"])


if __name__ == "__main__":
    unittest.main()
