"""The Markdown reader (office.markdown) finds what the web host shows: the
headings and their anchors, links, fenced code blocks, tables, footnotes,
the exercises and their markers; and says what is malformed, by line.

Each table case reads a small text through cmark-gfm and compares what the
reader found, one fact a line, with what the case expects; every case also
compares the errors, so that none passes with an error nobody expected."""

import unittest

from office import markdown

HEADINGS, LINKS, CODE, EXERCISES, TABLES, FOOTNOTES = 1, 2, 4, 8, 16, 32


def describe(document, show):
    """Everything the reader found that a case looks at, one fact a line."""
    facts = []
    if show & HEADINGS:
        facts += [f"heading {h.level} {h.text!r} #{h.anchor} lines {h.line}-{h.end_line}"
                  for h in document.headings]
    if show & LINKS:
        facts += [f"{'image' if l.image else 'link'} {l.destination!r} {l.text!r} line {l.line}"
                  for l in document.links]
    if show & CODE:
        facts += [f"code {b.info!r} lines {b.line}-{b.end_line} marker {b.marker!r} {b.contents!r}"
                  for b in document.code_blocks]
    if document.exact_output is not None:
        facts.append(f"exact output line {document.exact_output.line} "
                     f"{document.exact_output.contents!r}")
    if show & TABLES:
        for table in document.tables:
            facts.append(f"table line {table.line}")
            facts += [f"  row line {line} {row}" for line, row in zip(table.row_lines, table.rows)]
    if show & FOOTNOTES:
        facts += [f"footnote {n.label!r} lines {n.line}-{n.end_line} referred to at "
                  f"{n.reference_lines}" for n in document.footnotes]
    if show & EXERCISES:
        for e in document.exercises:
            facts.append(f"exercise {e.number} {e.kind} {e.heading!r} #{e.anchor} line {e.line}")
            facts += [f"  edit {edit.file!r} {edit.before!r} -> {edit.after!r}"
                      for edit in e.edits]
            facts.append(f"  answer {e.answer!r} diagnostic {e.diagnostic!r}")
            if e.details_line:
                facts.append(f"  details lines {e.details_line} {e.details_body_line} "
                             f"{e.details_end_line}")
            facts += [f"  outcome {text!r} line {line}"
                      for text, line in zip(e.outcomes, e.outcome_lines)]
        turn = document.your_turn
        if turn is not None:
            facts.append(f"your turn #{turn.anchor} lines {turn.line}-{turn.end_line} after "
                         f"{turn.after_line}-{turn.after_end_line}")
            facts += [f"  outcome {text!r} line {line}"
                      for text, line in zip(turn.outcomes, turn.outcome_lines)]
    facts += [f"error {error}" for error in document.errors]
    return "".join(fact + "\n" for fact in facts)


class Cases(unittest.TestCase):
    maxDiff = None

    def check_cases(self, cases):
        for name, (text, show, expected) in cases.items():
            with self.subTest(name):
                self.assertEqual(describe(markdown.read(text), show), expected, text)


class AnchorOf(unittest.TestCase):
    def test_keeps_letters_digits_hyphens_and_underscores_of_any_script(self):
        cases = {
            "Hello World": "hello-world",
            "1. Link secretary1 to office 102 as well": "1-link-secretary1-to-office-102-as-well",
            "C++ & you: a (short) guide!": "c--you-a-short-guide",
            "snake_case and kebab-case": "snake_case-and-kebab-case",
            "__init__ stays": "__init__-stays",
            "Tab\there, \"quotes\" 'n' <tags>": "tabhere-quotes-n-tags",
            "Café Über Straße": "café-über-straße",
            "Ünïcödé ÀÉÎ": "ünïcödé-àéî",
            "Привет мир": "привет-мир",
            "日本語の見出し": "日本語の見出し",
            "e\u0301 with a combining mark": "e\u0301-with-a-combining-mark",
            "Copyright © 2024 – em — dash": "copyright--2024--em--dash",
            "Emoji 🎉 party": "emoji--party",
            "Two  spaces": "two--spaces",
            "": "",
        }
        for text, anchor in cases.items():
            with self.subTest(text):
                self.assertEqual(markdown.anchor_of(text), anchor)


class Headings(Cases):
    def test_plain_text_anchors_and_sections(self):
        text = ("# Title\n\n## What `main` does\n\n### *Em*, **strong** and ~~struck~~!\n\n"
                "## Title\n\nSetext\ntitle\n-----\n\n## Title ##\n\n## <b>Title</b>\n\n"
                "## Über `snake_case` ![an image](i.png) [a link](l.md)\n")
        self.check_cases({"headings": (text, HEADINGS,
            "heading 1 'Title' #title lines 1-17\n"
            "heading 2 'What main does' #what-main-does lines 3-6\n"
            "heading 3 'Em, strong and struck!' #em-strong-and-struck lines 5-6\n"
            "heading 2 'Title' #title-1 lines 7-8\n"
            "heading 2 'Setext title' #setext-title lines 9-12\n"
            "heading 2 'Title' #title-2 lines 13-14\n"
            "heading 2 'Title' #title-3 lines 15-16\n"
            "heading 2 'Über snake_case  a link' #über-snake_case--a-link lines 17-17\n")})

    def test_second_and_third_of_one_text_get_1_and_2(self):
        document = markdown.read("## Notes\n\n### Notes\n\n## Notes!\n\n## Other\n")
        self.assertEqual([h.anchor for h in document.headings],
                         ["notes", "notes-1", "notes-2", "other"])
        self.assertIs(document.heading("notes-2"), document.headings[2])
        self.assertIs(document.heading("Other"), document.headings[3])
        self.assertEqual(document.section(document.headings[0]), (1, 4))
        self.assertIsNone(document.heading("absent"))


class Links(Cases):
    def test_links_in_the_order_they_stand_and_not_in_code(self):
        text = ("# See [the guide](guide.md#top)\n\n[a](b.md) and\n"
                "[c](d.md#x \"title\") ![i](img.png)\n"
                "<https://x.y> www.example.com [e](<with space.md>)\n\n"
                "```\n[not](a-link.md)\n```\n\n`[nor](this.md)`\n\n- [ ] [task](t.md)\n\n"
                "| a |\n|---|\n| [cell](c.md) |\n\none\ntwo\nmail me@example.com\n")
        self.check_cases({"links": (text, LINKS,
            "link 'guide.md#top' 'the guide' line 1\nlink 'b.md' 'a' line 3\n"
            "link 'd.md#x' 'c' line 4\nimage 'img.png' 'i' line 4\n"
            "link 'https://x.y' 'https://x.y' line 5\n"
            "link 'http://www.example.com' 'www.example.com' line 5\n"
            "link 'with space.md' 'e' line 5\nlink 't.md' 'task' line 13\n"
            "link 'c.md' 'cell' line 17\n"
            "link 'mailto:me@example.com' 'me@example.com' line 21\n")})

    def test_a_link_knows_where_it_is_written(self):
        text = "Über [the map](../README.md#the-map \"t\") and ![x](y.png).\n"
        document = markdown.read(text)
        first, second = document.links
        self.assertEqual(text[first.start:first.end], '[the map](../README.md#the-map "t")')
        self.assertEqual(first.title, "t")
        self.assertEqual(text[second.start:second.end], "![x](y.png)")
        # Where cmark-gfm gives a shifted position, the reader finds the
        # written link all the same.
        text = "A paragraph\nof <https://x.y> and www.example.com [e](f.md).\n"
        self.assertEqual([text[link.start:link.end] for link in markdown.read(text).links],
                         ["<https://x.y>", "www.example.com", "[e](f.md)"])
        # A link whose text runs over a line break, which cmark-gfm gives
        # the line of its end as the line of its start, starts on its own.
        text = "It is, as [the other\npage](../other.md) says.\n"
        (link,) = markdown.read(text).links
        self.assertEqual(text[link.start:link.end], "[the other\npage](../other.md)")
        self.assertEqual(link.line, 1)


class Footnotes(Cases):
    def test_footnotes_are_no_links_and_know_their_lines(self):
        text = ("See [^1] and [^note].\n\n[^1]: note.md\n[^note]: A [real](n.md) link,\n"
                "    on two lines.\n\n[^unused]: never referred to\n\n## After\n")
        self.check_cases({"footnotes": (text, LINKS | FOOTNOTES | HEADINGS,
            "heading 2 'After' #after lines 9-9\nlink 'n.md' 'real' line 4\n"
            "footnote '1' lines 3-3 referred to at [1]\n"
            "footnote 'note' lines 4-5 referred to at [1]\n")})


class Code(Cases):
    def test_which_blocks_are_fenced_and_their_exact_contents(self):
        self.check_cases({
            "back-tick fence": ("Text\n\n```cpp\nint a;\n```\n", CODE,
                                "code 'cpp' lines 3-5 marker '' 'int a;\\n'\n"),
            "tilde fence, first word of the info": ("~~~ sh  -x\nls\n~~~\n", CODE,
                                                    "code 'sh' lines 1-3 marker '' 'ls\\n'\n"),
            "in a list item, less the item's indent": (
                "1. Build:\n\n   ```sh\n   make\n     -j 2\n   ```\n", CODE,
                "code 'sh' lines 3-6 marker '' 'make\\n  -j 2\\n'\n"),
            "in a block quote": ("> ```\n> q\n> ```\n", CODE,
                                 "code '' lines 1-3 marker '' 'q\\n'\n"),
            "in details after a blank line": (
                "<details>\n<summary>Answer</summary>\n\n```text\nx\n```\n\n</details>\n", CODE,
                "code 'text' lines 4-6 marker '' 'x\\n'\n"),
            "right after summary it is raw HTML": (
                "<details>\n<summary>Answer</summary>\n```text\nx\n```\n</details>\n", CODE, ""),
            "trailing spaces and blank lines kept": (
                "```text\na \n\nb  \n```\n", CODE, "code 'text' lines 1-5 marker '' 'a \\n\\nb  \\n'\n"),
            "CR LF read as LF": ("```text\r\na \r\n```\r\n", CODE,
                                 "code 'text' lines 1-3 marker '' 'a \\n'\n"),
            "unclosed fence runs to the end": (
                "```\nx\n\n# Not a heading\n", CODE | HEADINGS,
                "code '' lines 1-4 marker '' 'x\\n\\n# Not a heading\\n'\n"),
            "indented code is no fenced block": ("Text\n\n    code\n", CODE, ""),
            "indented code that starts with a fence": ("Text\n\n    ```\n    x\n", CODE, ""),
            "a fence line inside a longer fence": ("````\n```cpp\n````\n", CODE,
                                                   "code '' lines 1-3 marker '' '```cpp\\n'\n"),
        })


class Tables(Cases):
    def test_rows_and_cells_as_plain_text(self):
        text = ("| Example | Lines printed |\n|---|---:|\n| [`composition`](c/README.md) | 1 |\n"
                "| **bold** and `code` | 1,234 |\n")
        self.check_cases({"table": (text, TABLES | LINKS,
            "link 'c/README.md' 'composition' line 3\ntable line 1\n"
            "  row line 1 ['Example', 'Lines printed']\n  row line 3 ['composition', '1']\n"
            "  row line 4 ['bold and code', '1,234']\n")})


class Markers(Cases):
    def test_which_comments_are_markers(self):
        self.check_cases({
            "a marker names the next block past a blank line": (
                "<!-- note -->\n\n```\nx\n```\n", CODE,
                "code '' lines 3-5 marker 'note' 'x\\n'\n"),
            "it must be the block's own sibling": (
                "<!-- note -->\nText\n\n```\nx\n```\n", CODE,
                "code '' lines 4-6 marker '' 'x\\n'\n"),
            "two comments are no marker": ("<!-- a --> <!-- b -->\n```\nx\n```\n", CODE,
                                           "code '' lines 2-4 marker '' 'x\\n'\n"),
            "a comment after a summary is raw HTML": (
                "<summary>Output</summary>\n<!-- exact output -->\n```\nx\n```\n", CODE, ""),
            "exact output on a comment of three lines": (
                "<!--\n  exact output\n-->\n```text\nhi \n```\n", 0,
                "exact output line 4 'hi \\n'\n"),
            "exact output in a list item": (
                "- Output:\n\n  <!-- exact output -->\n  ```text\n  hi\n  ```\n", 0,
                "exact output line 4 'hi\\n'\n"),
            "a second exact output": (
                "<!-- exact output -->\n```\na\n```\n\n<!-- exact output -->\n```\nb\n```\n", 0,
                "exact output line 2 'a\\n'\n"
                "error line 7: a second exact-output block; the first is at line 2\n"),
            "exact output before a paragraph": (
                "<!-- exact output -->\nhi\n", 0,
                'error line 1: the "exact output" comment is not followed by a fenced code '
                "block\n"),
            "other comments and HTML ignored": (
                "<!-- TODO: more -->\n\n<div>\n<!-- answer: output -->\n</div>\n", 0, ""),
        })

    def test_notes_every_line_of_each_marker_and_of_no_other_comment(self):
        document = markdown.read(
            "<!-- a note -->\n\n<!-- exercise -->\nText\n\n<!-- replace: a.h -->\n```\n"
            "x\n```\n<!-- with -->\n```\ny\n```\n<details>\n<summary>A</summary>\n\n"
            "<!-- answer: output -->\n```\nz\n```\n<!-- outcome: z\n  and more -->\n</details>\n")
        self.assertEqual(document.errors, [])
        self.assertEqual(document.marker_lines, [3, 6, 10, 17, 21, 22])
        self.assertEqual(document.exercises[0].outcomes, ["z and more"])


# A complete edit of main.cpp, eight lines, and the opening of an answer,
# three, for the exercises below.
EDIT = "<!-- replace: main.cpp -->\n```\nx\n```\n<!-- with -->\n```\ny\n```\n"
OPEN = "<details>\n<summary>Answer</summary>\n\n"


class Exercises(Cases):
    def test_one_of_each_kind(self):
        self.check_cases({
            "output": (
                "# Example\n\n## 1. Link twice\n\nPredict.\n\n<!-- exercise -->\n"
                "Replace\n\n<!-- replace: main.cpp -->\n```cpp\n    a();\n```\n\nwith\n\n"
                "<!-- with -->\n```cpp\n    a();\n    a();\n```\n\n" + OPEN +
                "<!-- outcome: twice -->\n<!-- answer: output -->\n```text\nx \nx \n```\n\n"
                "Twice.\n\n</details>\n", EXERCISES,
                "exercise 1 output '1. Link twice' #1-link-twice line 7\n"
                "  edit 'main.cpp' '    a();\\n' -> '    a();\\n    a();\\n'\n"
                "  answer 'x \\nx \\n' diagnostic ''\n"
                "  details lines 23 25 35\n  outcome 'twice' line 26\n"),
            "finding, two edits": (
                "### Free it early\n\n<!-- exercise -->\n<!-- replace: include/Office.h -->\n"
                "```cpp\nint a;\n```\n<!-- with -->\n```cpp\nint b;\n```\n"
                "<!-- replace: src/Secretary.cpp -->\n```cpp\nc();\n```\n<!-- with -->\n```cpp\n"
                "```\n" + OPEN + "<!-- answer: finding -->\n```text\n  heap-use-after-free \n"
                "```\n\n</details>\n", EXERCISES,
                "exercise 1 finding 'Free it early' #free-it-early line 3\n"
                "  edit 'include/Office.h' 'int a;\\n' -> 'int b;\\n'\n"
                "  edit 'src/Secretary.cpp' 'c();\\n' -> ''\n"
                "  answer 'heap-use-after-free' diagnostic ''\n  details lines 19 21 27\n"),
            "leak": (
                "### Hold both\n\n<!-- exercise -->\n" + EDIT + OPEN +
                "<!-- answer: leak -->\n```text\n definitely lost\n\n```\n\n</details>\n",
                EXERCISES,
                "exercise 1 leak 'Hold both' #hold-both line 3\n"
                "  edit 'main.cpp' 'x\\n' -> 'y\\n'\n"
                "  answer 'definitely lost' diagnostic ''\n  details lines 12 14 21\n"),
            "no-compile": (
                "## Copy it\n\n<!-- exercise -->\n" + EDIT + OPEN +
                "<!-- outcome: does not compile -->\n<!-- answer: no-compile -->\n"
                "<!-- diagnostic:  error: .*'role' is private  -->\nIt does not compile.\n\n"
                "</details>\n", EXERCISES,
                "exercise 1 no-compile 'Copy it' #copy-it line 3\n"
                "  edit 'main.cpp' 'x\\n' -> 'y\\n'\n"
                "  answer '' diagnostic \"error: .*'role' is private\"\n"
                "  details lines 12 14 20\n  outcome 'does not compile' line 15\n"),
        })

    def test_numbers_and_ends_at_the_next_exercise_or_heading(self):
        no_compile = (OPEN + "<!-- answer: no-compile -->\n<!-- diagnostic: d -->\n\n"
                      "</details>\n\n")
        text = ("## A\n<!-- exercise -->\n" + EDIT + no_compile + "<!-- exercise -->\n" + EDIT +
                no_compile + "#### B\n<!-- diagnostic: z -->\n")
        document = markdown.read(text)
        self.assertEqual([(e.number, e.heading, e.line, e.heading_line, e.diagnostic)
                          for e in document.exercises],
                         [(1, "A", 2, 1, "d"), (2, "A", 19, 1, "d")])
        self.assertEqual(document.errors,
                         ['line 37: the "diagnostic" comment is outside any exercise'])

    def test_reads_on_past_errors(self):
        document = markdown.read("# A\n\n<!-- with -->\n\n[l](x.md)\n\n<!-- exact output -->\n"
                                 "```\nz\n```\n")
        self.assertEqual(document.errors,
                         ['line 3: the "with" comment is outside any exercise'])
        self.assertEqual(len(document.headings), 1)
        self.assertEqual(len(document.links), 1)
        self.assertIsNotNone(document.exact_output)


class Malformed(Cases):
    """Each error names its line, and says how to mend it where it can."""

    def test_old_marker_form_says_how_to_write_the_new(self):
        old = ("<!-- exercise: no-compile -->\n" + EDIT + OPEN +
               "<!-- diagnostic: e -->\n</details>\n\n<!-- exercise: output -->\n" + EDIT + OPEN +
               "<!-- answer -->\n```\na\n```\n</details>\n")
        self.check_cases({"old form": (old, 0,
            'error line 1: "exercise: no-compile" tells the outcome to anyone who reads the '
            'source; write "<!-- exercise -->" here, and give the kind inside the exercise\'s '
            '<details> section, as "<!-- answer: no-compile -->"\n'
            'error line 13: a "diagnostic" belongs to a no-compile answer: write '
            '"<!-- answer: no-compile -->" right before it\n'
            'error line 16: "exercise: output" tells the outcome to anyone who reads the source; '
            'write "<!-- exercise -->" here, and give the kind inside the exercise\'s <details> '
            'section, as "<!-- answer: output -->"\n'
            'error line 28: "answer" names no kind; write "<!-- answer: KIND -->", KIND one of '
            "output, finding, leak, no-compile\n")})

    def test_each_malformed_exercise(self):
        def exercise(body, details=""):
            return "<!-- exercise -->\n" + body + OPEN + details + "</details>\n\n"

        answer = "<!-- answer: output -->\n```\na\n```\n"
        no_compile = "<!-- answer: no-compile -->\n<!-- diagnostic: e -->\n"
        self.check_cases({
            "replace before a paragraph": (
                exercise("<!-- replace: main.cpp -->\nx\n\n<!-- with -->\n```\ny\n```\n", answer),
                0, 'error line 2: the "replace" comment is not followed by a fenced code block\n'),
            "with before indented code": (
                exercise("<!-- replace: main.cpp -->\n```\nx\n```\n<!-- with -->\n\n    y\n\n",
                         answer), 0,
                'error line 6: the "with" comment is not followed by a fenced code block\n'),
            "answer outside the details": (
                "<!-- exercise -->\n" + EDIT + answer + OPEN + "</details>\n", 0,
                "error line 10: the \"answer\" comment is outside the exercise's <details> "
                "section\n"),
            "answer swallowed after the summary": (
                "<!-- exercise -->\n" + EDIT + "<details>\n<summary>Answer</summary>\n" + answer +
                "</details>\n", 0,
                'error line 1: the exercise has no answer: inside its <details> section, write '
                '"<!-- answer: KIND -->", KIND one of output, finding, leak, no-compile\n'
                "error line 10: the exercise's <details> section has no </details> before the "
                "next heading or exercise\n"),
            "answer before a paragraph": (
                exercise(EDIT, "<!-- answer: finding -->\nheap-use-after-free\n\n"), 0,
                'error line 13: the "answer" comment is not followed by a fenced code block\n'),
            "no details at all": (
                "<!-- exercise -->\n" + EDIT, 0,
                "error line 1: the exercise has no <details> section to hide its answer\n"
                'error line 1: the exercise has no answer: inside its <details> section, write '
                '"<!-- answer: KIND -->", KIND one of output, finding, leak, no-compile\n'),
            "edit without replacement at the end": (
                exercise(EDIT + "<!-- replace: Office.h -->\n```\nz\n```\n", answer), 0,
                'error line 10: the edit of Office.h has no "with" block\n'),
            "edit without replacement before the next": (
                exercise("<!-- replace: a.h -->\n```\nz\n```\n" + EDIT, answer), 0,
                'error line 2: the edit of a.h has no "with" block\n'),
            "with without an edit": (
                exercise(EDIT + "<!-- with -->\n```\nz\n```\n", answer), 0,
                'error line 10: the "with" comment has no "replace:" waiting for it\n'),
            "no edit": (exercise("", answer), 0,
                        'error line 1: the exercise has no edit (no "replace: FILE" comment)\n'),
            "replace without a path": (
                exercise("<!-- replace: -->\n```\nx\n```\n<!-- with -->\n```\ny\n```\n", answer),
                0, 'error line 2: "replace:" names no file\n'),
            "unknown kind": (
                exercise(EDIT, "<!-- answer: crash -->\n```\na\n```\n"), 0,
                'error line 13: unknown answer kind "crash"; it is one of output, finding, leak, '
                "no-compile\n"),
            "output with a diagnostic": (
                exercise(EDIT, answer + "<!-- diagnostic: e -->\n"), 0,
                'error line 17: a "diagnostic" belongs to a no-compile answer: write '
                '"<!-- answer: no-compile -->" right before it\n'),
            "no-compile without its diagnostic": (
                exercise(EDIT, "<!-- answer: no-compile -->\nIt does not compile.\n\n"), 0,
                'error line 13: the "answer: no-compile" comment is not followed by a '
                '"diagnostic: REGEX" comment\n'),
            "diagnostic outside the details": (
                "<!-- exercise -->\n" + EDIT + "<!-- answer: no-compile -->\n"
                "<!-- diagnostic: e -->\n" + OPEN + "</details>\n", 0,
                "error line 10: the \"answer\" comment is outside the exercise's <details> "
                "section\nerror line 11: the \"diagnostic\" comment is outside the exercise's "
                "<details> section\n"),
            "a second answer and a second diagnostic": (
                exercise(EDIT, answer + answer) + exercise(EDIT, no_compile +
                                                           "<!-- diagnostic: f -->\n"), 0,
                "error line 17: a second answer in the exercise of line 1\n"
                "error line 37: a second diagnostic in the exercise of line 23\n"),
            "empty or broken regular expression": (
                exercise(EDIT, "<!-- answer: no-compile -->\n<!-- diagnostic:   -->\n") +
                exercise(EDIT, "<!-- answer: no-compile -->\n<!-- diagnostic: a(b -->\n"), 0,
                'error line 14: "diagnostic:" gives no regular expression\n'
                'error line 30: "diagnostic:" gives no regular expression: missing ), '
                "unterminated subpattern at position 1\n"),
            "markers outside any exercise": (
                EDIT + "<!-- answer: output -->\n```\na\n```\n<!-- diagnostic: e -->\n", 0,
                'error line 1: the "replace" comment is outside any exercise\n'
                'error line 5: the "with" comment is outside any exercise\n'
                'error line 9: the "answer" comment is outside any exercise\n'
                'error line 13: the "diagnostic" comment is outside any exercise\n'),
            "outcome outside any exercise": (
                "<!-- outcome: does not compile -->\n", 0,
                'error line 1: the "outcome" comment is outside any exercise and outside the '
                '"After your turn" section\n'),
            "outcome before and after the details, and empty": (
                "<!-- exercise -->\n" + EDIT + "<!-- outcome: early -->\n" + OPEN + answer +
                "<!-- outcome:   -->\n</details>\n\n<!-- outcome: late -->\n", 0,
                "error line 10: the \"outcome\" comment is outside the exercise's <details> "
                'section\nerror line 18: "outcome:" gives no text\n'
                "error line 21: the \"outcome\" comment is outside the exercise's <details> "
                "section\n"),
        })


class YourTurn(Cases):
    def test_outcomes_of_the_after_your_turn_section(self):
        text = ("# Example\n\n## Your turn\n\nWrite it.\n\n<details>\n<summary>Hint 1</summary>"
                "\n\nA hint.\n\n</details>\n\n## After your turn\n\n"
                "<!-- outcome: unlink the old partner first -->\nThe diff:\n\n### Step by step\n\n"
                "<!-- outcome: a call that finds the link -->\n\n## Build it\n")
        self.check_cases({"after your turn": (text, EXERCISES,
            "your turn #your-turn lines 3-13 after 14-22\n"
            "  outcome 'unlink the old partner first' line 16\n"
            "  outcome 'a call that finds the link' line 21\n")})

    def test_an_after_your_turn_section_needs_a_your_turn_before_it(self):
        self.check_cases({
            "none": ("## After your turn\n\n<!-- outcome: x -->\n", EXERCISES,
                     'error line 1: the "After your turn" section follows no "Your turn" '
                     "section\n"),
            "after it": ("## After your turn\n\n## Your turn\n", EXERCISES,
                         "your turn #your-turn lines 3-3 after 0-0\n"
                         'error line 1: the "After your turn" section follows no "Your turn" '
                         "section\n"),
            "outcome in another section": (
                "## Your turn\n\n## After your turn\n\n## Build\n\n<!-- outcome: x -->\n",
                EXERCISES, "your turn #your-turn lines 1-2 after 3-4\n"
                'error line 7: the "outcome" comment is outside any exercise and outside the '
                '"After your turn" section\n'),
        })


class Search(unittest.TestCase):
    """An outcome is looked for as a reader sees the text: whatever its case,
    its line breaks and its marks of code and emphasis."""

    def test_fold_ignores_case_spacing_and_marks(self):
        folded, sources = markdown.fold_for_search("  It **does not**\n  `compile`.\t")
        self.assertEqual(folded, "it does not compile.")
        # Each space stands for the first character of its run.
        self.assertEqual(sources, [2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 17, 21, 22, 23, 24, 25,
                                   26, 27, 29])
        self.assertEqual(markdown.fold_for_search("Heap-Use-After-Free")[0],
                         "heap-use-after-free")
        self.assertEqual(markdown.fold_for_search(" \n ")[0], "")
        self.assertEqual(markdown.fold_for_search("ÜBER")[0], "über")

    def test_line_of_phrase(self):
        text = "First line.\nIt **Does not\ncompile**, here.\n\n  \n`x`  y\nlast\n"
        cases = {"does not compile": 2, "first": 1, "first line. it": 1, "compile, here": 3,
                 "here. x y": 3, "x y": 6, "y last": 6, "last": 7, "absent": 0, "  ": 0}
        for phrase, line in cases.items():
            with self.subTest(phrase):
                self.assertEqual(markdown.line_of_phrase(text, phrase), line)
                # The line is where fold_for_search's sources put the phrase.
                folded, sources = markdown.fold_for_search(text)
                at = folded.find(markdown.fold_for_search(phrase)[0])
                if line and phrase.strip():
                    self.assertEqual(text.count("\n", 0, sources[at]) + 1, line)


class RenderHtml(unittest.TestCase):
    def test_the_web_hosts_html_with_each_headings_id(self):
        html = markdown.render_html(
            "# Notes\n\n<h2>raw</h2>\n\n## Notes\n\n| a |\n|---|\n| ~~b~~ |\n\n"
            "<details>\n<summary>Hint</summary>\n\nx[^1]\n\n</details>\n\n[^1]: n\n\n"
            "<script>alert(1)</script>\n")
        self.assertIn('<h1 id="notes">Notes</h1>', html)
        self.assertIn('<h2 id="notes-1">Notes</h2>', html)
        self.assertIn("<h2>raw</h2>", html)
        self.assertIn("<del>b</del>", html)
        self.assertIn("<summary>Hint</summary>", html)
        self.assertIn('class="footnotes"', html)
        self.assertIn("&lt;script>", html)
        self.assertNotIn("data-sourcepos", html)


class Errors(unittest.TestCase):
    def test_a_missing_cmark_gfm_is_said_with_how_to_install_it(self):
        import os
        from unittest import mock
        with mock.patch.dict(os.environ, {"OFFICE_CMARK_GFM": "/nonexistent/cmark-gfm"}):
            with self.assertRaises(markdown.CmarkError) as raised:
                markdown.read("# A\n")
        self.assertIn("cmark-gfm cannot be run", str(raised.exception))
        with mock.patch.dict(os.environ, {"OFFICE_CMARK_GFM": "", "PATH": "/nonexistent"}):
            with self.assertRaises(markdown.CmarkError) as raised:
                markdown.read("# A\n")
        self.assertIn("sudo apt-get install cmark-gfm", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
