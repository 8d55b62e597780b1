"""The README checks: a README says what is so, and hands its exercises to
the tests that make them. Each reads its pages through office.markdown.

    python3 -m office.readme check FILE [--expected OUTPUT] [--before PAGE]...
                                   [--your-turn-marked]
    python3 -m office.readme lines FILE [--project DIR]
    python3 -m office.readme handout FILE OUT_DIR
    python3 -m office.readme exercise FILE N
    python3 -m office.readme exercises FILE

check      every relative link leads to a file, and to a heading of it, that
           exists, and none starts at the repository's root; the markers are
           well formed; every exercise marks an outcome, and no outcome, nor
           a line that an output answer prints and the program does not,
           stands before its answer opens: not in the README before the exercise's
           <details> section (earlier answers aside), nor in a PAGE that a
           learner reads before it; the Your-turn section's outcomes (those of
           "## After your turn") stand nowhere before "## Your turn", nor in
           a PAGE, and with --your-turn-marked there is at least one; and
           the exact-output block is OUTPUT's bytes exactly
lines      the map of the top README, the table whose first header is
           "Example", has one row for each example of examples.json, in its
           order, and its "Lines printed" is the number of lines of the
           example's expected output, and the list's "lines"
handout    writes OUT_DIR/README.md, the README without its answers, markers
           or what comes after its Your-turn section, and OUT_DIR/ANSWERS.md,
           those; then reads both back and fails unless every exercise is
           there whole, every answer is in ANSWERS.md, and no answer, outcome
           or marker is left in the handout
exercise   exercise N (from 1) as JSON: {"number", "kind", "heading",
           "anchor", "edits": [{"file", "before", "after"}], "answer",
           "diagnostic"}; "exercises" prints the kind of each, one a line

Exit status: 0 if every check holds, 1 if one fails (each is said on
standard error, "FILE: line N: ..."), 2 for a usage error.

As an API: check_readme, check_lines, make_handout, check_handout and
write_handout return the list of what fails; exercise_data gives what the
"exercise" command prints.
"""

import argparse
import json
import os
import re
import sys
import urllib.parse
from pathlib import Path
from typing import Callable, Dict, List, Optional, Sequence, Set, Tuple

from office import PROJECT_DIR, examples, markdown

# A character that no phrase holds: it stands for a line whose text is not
# searched, so that no phrase runs across it.
BLANK = "\x01\n"


def plural(n: int, one: str, many: str) -> str:
    return f"{n} {one if n == 1 else many}"


def has_scheme(link: str) -> bool:
    """"https:", "mailto:" and the like, or "//host": a link away from the
    repository."""
    return link.startswith("//") or re.match(r"[A-Za-z][A-Za-z0-9+.-]*:", link) is not None


def split_link(destination: str) -> Tuple[str, str]:
    """The file part of a link, decoded ("%20" is a space), and its anchor,
    decoded, without "#"."""
    target, _, anchor = destination.partition("#")
    target = target.split("?", 1)[0]
    return urllib.parse.unquote(target), urllib.parse.unquote(anchor)


def reader_errors(document: markdown.Document) -> List[str]:
    return [f"{document.path}: {error}" for error in document.errors]


# What a learner has read before an answer opens.

def hidden_text(document: markdown.Document, hidden: Set[int], last: int) -> str:
    """Lines 1 to last of a document, each line of hidden made BLANK."""
    return "".join(BLANK if number in hidden else line
                   for number, line in enumerate(document.lines[:last], 1))


def answer_lines(document: markdown.Document, before: int = 0) -> Set[int]:
    """The lines of the <details> sections of the exercises that open before
    line before (every exercise if 0): each is read after its question."""
    lines: Set[int] = set()
    for exercise in document.exercises:
        if before and exercise.line >= before:
            break
        if exercise.details_line and exercise.details_end_line:
            lines.update(range(exercise.details_line, exercise.details_end_line + 1))
    return lines


def text_before_answer(document: markdown.Document, exercise: markdown.Exercise) -> str:
    """The README up to the line just before the exercise's <details>
    section, its own heading and question included, each earlier
    exercise's <details> section left out: an earlier answer is read after
    its own question, and answers may share words ("does not compile")."""
    return hidden_text(document, answer_lines(document, exercise.line),
                       exercise.details_line - 1)


def text_of_earlier_page(document: markdown.Document) -> str:
    """A page a learner reads before: all of it, but its exercises' answers
    and what follows its Your-turn section."""
    hidden = answer_lines(document)
    turn = document.your_turn
    if turn is not None and turn.after_line:
        hidden.update(range(turn.after_line, turn.after_end_line + 1))
    return hidden_text(document, hidden, len(document.lines))


def printed_before(document: markdown.Document, exercise: markdown.Exercise,
                   before: str) -> List[Tuple[int, str]]:
    """Each line of an output answer that the program as it is does not
    print, and that stands as a whole line before the answer opens, as in
    an output, a diff or a table shown earlier: (line, text)."""
    if exercise.kind != "output" or not exercise.answer:
        return []
    program = document.exact_output.contents if document.exact_output else ""
    known = {line.strip() for line in program.splitlines()}
    earlier = [line.strip() for line in before.splitlines()]
    found = []
    for printed in dict.fromkeys(line.strip() for line in exercise.answer.splitlines()):
        if printed and printed not in known and printed in earlier:
            found.append((earlier.index(printed) + 1, printed))
    return found


def outcome_problems(document: markdown.Document,
                     earlier: Sequence[markdown.Document] = ()) -> List[str]:
    """Each exercise marks what would give its answer away, and none of it
    stands before its answer opens, in this README or in a page read before
    it; nor does any outcome of the Your-turn section stand before it."""
    problems = []
    path = document.path
    earlier_texts = [(page.path, text_of_earlier_page(page)) for page in earlier]
    for exercise in document.exercises:
        name = f'the exercise "{exercise.heading}"'
        if not exercise.outcomes:
            problems.append(f'{path}: line {exercise.line}: {name} marks no outcome: add an '
                            '"outcome: TEXT" comment inside its <details> section for each phrase '
                            "that would give its answer away")
        if not exercise.details_line:
            continue  # which the reader reports
        before = text_before_answer(document, exercise)
        for line, shown in printed_before(document, exercise, before):
            problems.append(f"{path}: line {line}: '{shown}', a line that {name} prints and the "
                            "program does not, stands before its answer, which opens at line "
                            f"{exercise.details_line}")
        for outcome in exercise.outcomes:
            line = markdown.line_of_phrase(before, outcome)
            if line:
                problems.append(f"{path}: line {line}: '{outcome}', the outcome of {name}, stands "
                                f"before its answer, which opens at line {exercise.details_line}")
            for page, text in earlier_texts:
                line = markdown.line_of_phrase(text, outcome)
                if line:
                    problems.append(f"{page}: line {line}: '{outcome}', the outcome of {name} of "
                                    f"{path}, stands in a page read before it")
    turn = document.your_turn
    if turn is not None:
        before = "".join(document.lines[:turn.line - 1])
        for outcome in turn.outcomes:
            line = markdown.line_of_phrase(before, outcome)
            if line:
                problems.append(f"{path}: line {line}: '{outcome}', an outcome of the Your-turn "
                                f'section, stands before "## {markdown.YOUR_TURN}" (line '
                                f"{turn.line})")
            for page, text in earlier_texts:
                line = markdown.line_of_phrase(text, outcome)
                if line:
                    problems.append(f"{page}: line {line}: '{outcome}', an outcome of the "
                                    f"Your-turn section of {path}, stands in a page read before "
                                    "it")
    return problems


def your_turn_problems(document: markdown.Document) -> List[str]:
    """A Your-turn section keeps what gives its finished code away for the
    "After your turn" section, which marks it."""
    turn = document.your_turn
    if turn is None or turn.outcomes:
        return []
    return [f'{document.path}: line {turn.line}: the Your-turn section marks no outcome: add a '
            f'section "## {markdown.AFTER_YOUR_TURN}" after it, with an "outcome: TEXT" comment '
            "for each phrase that would give its finished code away"]


# Links.

def link_problems(document: markdown.Document,
                  read: Callable[[str], markdown.Document]) -> Tuple[List[str], int]:
    """Every relative link leads to a file or folder that exists, and a link
    to a heading of a Markdown file to one of its headings; a link from the
    repository's root leads nowhere in a copy. Returns the problems and the
    number of relative links."""
    problems = []
    path = Path(document.path)
    anchors: Dict[Path, Set[str]] = {path.resolve(): {h.anchor for h in document.headings}}
    relative = 0
    for link in document.links:
        if has_scheme(link.destination):
            continue
        relative += 1
        where = f"{path}: line {link.line}: the link to '{link.destination}'"
        target, anchor = split_link(link.destination)
        if target.startswith("/"):
            problems.append(f"{where} starts at the repository's root; write it relative to "
                            f"{path} so that it leads there in any copy")
            continue
        file = (path.parent / target).resolve() if target else path.resolve()
        if not file.exists():
            problems.append(f"{where} leads to no file or folder")
            continue
        if not anchor or file.suffix.lower() != ".md" or not file.is_file():
            continue
        if file not in anchors:
            anchors[file] = {h.anchor for h in read(str(file)).headings}
        if anchor not in anchors[file]:
            problems.append(f"{where} leads to no heading of {file} with that anchor")
    return problems, relative


def shown_lines(label: str, data: bytes) -> str:
    """Each line of a text, its line end shown as "$" and a carriage return
    as "\\r", so that trailing spaces and CR LF line ends can be seen."""
    if not data:
        return f"  {label} (nothing)\n"
    lines = data.decode("utf-8", "replace").replace("\r", "\\r").split("\n")
    shown = "".join(f"  {label} {line}$\n" for line in lines[:-1])
    return shown + (f"  {label} {lines[-1]}\n" if lines[-1] else "")


def exact_output_problems(document: markdown.Document, expected_path: str) -> List[str]:
    path = document.path
    try:
        expected = Path(expected_path).read_bytes()
    except OSError:
        return [f"{path}: {expected_path} cannot be read"]
    block = document.exact_output
    if block is None:
        return [f"{path}: no exact-output block (a fenced code block right after "
                "<!-- exact output -->)"]
    shown = block.contents.encode("utf-8")
    if shown == expected:
        return []
    return [f"{path}: line {block.line}: the exact-output block differs from {expected_path} "
            "(each line end is shown as $)\n" + shown_lines("shown:   ", shown)
            + shown_lines("expected:", expected).rstrip("\n")]


class Pages:
    """Reads each page once."""

    def __init__(self):
        self.read: Dict[str, markdown.Document] = {}

    def __call__(self, path: str) -> markdown.Document:
        key = str(Path(path).resolve())
        if key not in self.read:
            self.read[key] = markdown.read_file(path)
        return self.read[key]


def check_readme(path: str, expected: Optional[str] = None, before: Sequence[str] = (),
                 your_turn_marked: bool = False,
                 pages: Optional[Pages] = None) -> Tuple[List[str], str]:
    """The problems of a README, and what was checked, in words. With
    your_turn_marked, a Your-turn section must mark an outcome."""
    pages = pages or Pages()
    document = pages(path)
    earlier = [pages(page) for page in before]
    problems = reader_errors(document)
    for page in earlier:
        problems += reader_errors(page)
    problems += outcome_problems(document, earlier)
    if your_turn_marked:
        problems += your_turn_problems(document)
    found, relative = link_problems(document, pages)
    problems += found
    if expected is not None:
        problems += exact_output_problems(document, expected)
    summary = (f"{path}: " + plural(relative, "relative link leads where it says",
                                    "relative links lead where they say")
               + "; " + plural(len(document.exercises), "exercise", "exercises")
               + ("; outcomes checked against " + ", ".join(before) if before else "")
               + ("; exact output matches" if expected is not None else ""))
    return problems, summary


# The map.

def check_lines(path: str, project: Path = PROJECT_DIR) -> Tuple[List[str], str]:
    """The map's rows against the list of the examples and their outputs."""
    document = markdown.read_file(path)
    listed = examples.load(project)
    table = next((table for table in document.tables
                  if table.rows and table.rows[0] and table.rows[0][0] == "Example"), None)
    if table is None or "Lines printed" not in table.rows[0]:
        return [f'{path}: no table whose first header is "Example" and that has a '
                '"Lines printed" column'], ""
    column = table.rows[0].index("Lines printed")
    problems = []
    names = [example.name for example in listed]
    rows = {}
    for row, line in zip(table.rows[1:], table.row_lines[1:]):
        rows[row[0]] = (row[column] if column < len(row) else "", line)
        if row[0] not in names:
            problems.append(f"{path}: line {line}: the map names {row[0]}, which is no example "
                            "of examples.json")
    shown_order = [name for name in rows if name in names]
    if shown_order != [name for name in names if name in rows]:
        problems.append(f"{path}: line {table.line}: the map lists the examples as "
                        f"{', '.join(shown_order)}; examples.json has them as {', '.join(names)}")
    for example in listed:
        expected = Path(project) / "tests" / "output" / "expected" / f"{example.name}.txt"
        if example.name not in rows:
            problems.append(f"{path}: line {table.line}: the map has no row for {example.name}")
            continue
        shown, line = rows[example.name]
        try:
            count = expected.read_bytes().count(b"\n")
        except OSError:
            problems.append(f"{path}: {expected} cannot be read")
            continue
        if shown != str(count):
            problems.append(f'{path}: line {line}: the map says {example.name} prints {shown} of '
                            f'"Lines printed"; {expected} has {count}')
        if example.lines != count:
            problems.append(f"{project / examples.LIST_FILE}: {example.name} prints "
                            f"{example.lines} lines by its \"lines\"; {expected} has {count}")
    return problems, (f'{path}: the map\'s "Lines printed" matches each of '
                      + plural(len(listed), "example", "examples"))


# Handouts.

def relative_link(destination: str, source: Path, out_dir: Path) -> Optional[str]:
    """A link of a README in source's folder made to lead to the same file
    from out_dir; None if it is no link to a file that exists."""
    if not destination or destination.startswith("#") or has_scheme(destination):
        return None
    target, _, anchor = destination.partition("#")
    file = (source.parent / urllib.parse.unquote(target.split("?", 1)[0])).resolve()
    if not file.exists():
        return None
    new = os.path.relpath(file, out_dir.resolve()).replace(os.sep, "/")
    return urllib.parse.quote(new) + (f"#{anchor}" if anchor else "")


def rewritten(document: markdown.Document, destination_of: Callable[[str], Optional[str]]) -> str:
    """The document's text with each link's destination that
    destination_of gives a new one for written anew, where it stands."""
    text = document.text
    for link in sorted(document.links, key=lambda link: link.start or 0, reverse=True):
        new = destination_of(link.destination)
        if new is None or link.start is None:
            continue
        written = text[link.start:link.end]
        opening = written.rfind("](")
        if opening < 0:
            continue
        tail = written[opening + 2:]
        found = re.match(r"\s*(<[^>\n]*>|[^\s)]+)", tail)
        if found is None:
            continue
        at = link.start + opening + 2 + found.start(1)
        text = text[:at] + new + text[at + len(found.group(1)):]
    return text


def without_blank_ends(text: str) -> str:
    text = text.strip("\n")
    return text + "\n" if text else ""


def make_handout(document: markdown.Document,
                 file_link: Callable[[str], Optional[str]] = lambda link: None,
                 questions_name: str = "README.md", answers_name: str = "ANSWERS.md"
                 ) -> Tuple[str, str]:
    """A README's handout: the questions, the README without its exercises'
    <details> sections, without the section that follows its Your-turn
    section, and without its markers, which would tell an exercise's kind
    or diagnostic in the raw file; and the answers, those sections' contents
    under their exercises' headings and the section itself, without markers.

    The two are files questions_name and answers_name of one folder. A link
    to a heading that moves to the answers leads there, and in the answers,
    a link to a heading of the questions leads to those; file_link gives,
    for each other link's destination, a new one, or None to keep it."""
    left_out = set(document.marker_lines)
    answered = [exercise for exercise in document.exercises
                if exercise.details_line and exercise.details_end_line]
    for exercise in answered:
        left_out.update(range(exercise.details_line, exercise.details_end_line + 1))
    turn = document.your_turn
    after = turn is not None and turn.after_line != 0
    moved_headings = []
    if after:
        left_out.update(range(turn.after_line, turn.after_end_line + 1))
        moved_headings = [heading for heading in document.headings
                          if turn.after_line < heading.line <= turn.after_end_line]
    title = document.headings[0].text if document.headings else str(document.path)
    # The anchors that the answers' headings get, and those of the moved.
    answer_anchors = markdown.unique_anchors(
        [f"Answers: {title}"] + [exercise.heading for exercise in answered]
        + ([markdown.AFTER_YOUR_TURN] if after else []) + [h.text for h in moved_headings])
    moved: Dict[str, str] = {}
    if after:
        moved_anchors = answer_anchors[1 + len(answered):]
        moved[turn_anchor(document)] = moved_anchors[0]
        moved.update(zip((h.anchor for h in moved_headings), moved_anchors[1:]))

    def questions_link(destination: str) -> Optional[str]:
        if destination.startswith("#"):
            anchor = destination[1:]
            return f"{answers_name}#{moved[anchor]}" if anchor in moved else None
        return file_link(destination)

    def answers_link(destination: str) -> Optional[str]:
        if destination.startswith("#"):
            anchor = destination[1:]
            return f"#{moved[anchor]}" if anchor in moved else questions_name + destination
        return file_link(destination)

    question_lines = markdown.split_lines(rewritten(document, questions_link))
    answer_lines_ = markdown.split_lines(rewritten(document, answers_link))

    def body(first: int, last: int) -> str:
        return without_blank_ends("".join(
            answer_lines_[number - 1] for number in range(first, last + 1)
            if number not in document.marker_lines))

    answers = f"# Answers: {title}\n"
    for exercise in answered:
        answers += (f"\n## {exercise.heading}\n\n"
                    + body(exercise.details_body_line, exercise.details_end_line - 1))
    if after:
        answers += (f"\n## {markdown.AFTER_YOUR_TURN}\n\n"
                    + body(turn.after_line + 1, turn.after_end_line))
    questions = ""
    noted = not answered and not after
    for number, line in enumerate(question_lines, 1):
        if number in left_out:
            continue
        questions += line
        if not noted and line.startswith("# "):
            questions += ("\nThe answers to the exercises"
                          + (", and what follows the Your-turn section," if after else "")
                          + f" are in `{answers_name}`.\n")
            noted = True
    return questions, answers


def turn_anchor(document: markdown.Document) -> str:
    """The anchor of the "After your turn" heading."""
    turn = document.your_turn
    return next(heading.anchor for heading in document.headings
                if heading.line == turn.after_line)


def hidden_answer_line(document: markdown.Document) -> int:
    """The line of a <details> section that is not a hint, 0 if there is
    none: a hint's summary starts with "Hint", and a hint gives no
    exercise's answer."""
    for number, line in enumerate(document.lines, 1):
        if line.lstrip().startswith("<details"):
            following = document.lines[number] if number < len(document.lines) else ""
            if not following.strip().startswith("<summary>Hint"):
                return number
    return 0


def count_blocks(document: markdown.Document, contents: str) -> int:
    """How many code blocks hold contents, with or without a last line end."""
    return sum(block.contents in (contents, contents + "\n") for block in document.code_blocks)


def check_handout(document: markdown.Document, questions: markdown.Document,
                  answers: markdown.Document) -> List[str]:
    """A handout, as the web host would show it, against its README: every
    exercise is there, with both blocks of each edit, and no marker, no
    answer and no outcome of any exercise or of the Your-turn section; the
    answers have every exercise's answer, and what follows the Your-turn
    section."""
    problems = []
    q, a = questions.path, answers.path
    if questions.exercises or questions.marker_lines:
        problems.append(f"{q}: line {(questions.marker_lines or [questions.exercises[0].line])[0]}"
                        ": a marker is left in")
    hidden = hidden_answer_line(questions)
    if hidden:
        problems.append(f"{q}: line {hidden}: a <details> section that is no hint is left in")
    for exercise in document.exercises:
        name = f'"{exercise.heading}"'
        whole = questions.heading(exercise.heading) is not None and all(
            count_blocks(questions, edit.before) and count_blocks(questions, edit.after)
            for edit in exercise.edits)
        if not whole:
            problems.append(f"{q}: the exercise {name} is not there whole: its heading, and both "
                            "blocks of each of its edits")
        answered = answers.heading(exercise.heading) is not None and (
            exercise.kind == "no-compile" or count_blocks(answers, exercise.answer) > 0)
        if not answered:
            problems.append(f"{a}: the answer to {name} is not there")
        for outcome in exercise.outcomes:
            line = markdown.line_of_phrase(questions.text, outcome)
            if line:
                problems.append(f"{q}: line {line}: '{outcome}', the outcome of the exercise "
                                f"{name}, is left in")
        # The answer's block may stand in the questions too, as an output
        # shown before the exercise, but one fewer time than in the README.
        if (exercise.kind != "no-compile" and exercise.answer
                and count_blocks(questions, exercise.answer) >= count_blocks(document,
                                                                             exercise.answer)):
            problems.append(f"{q}: the answer to {name} is left in")
    turn = document.your_turn
    if turn is not None:
        for outcome in turn.outcomes:
            line = markdown.line_of_phrase(questions.text, outcome)
            if line:
                problems.append(f"{q}: line {line}: '{outcome}', an outcome of the Your-turn "
                                "section, is left in")
        if turn.after_line and answers.heading(markdown.AFTER_YOUR_TURN) is None:
            problems.append(f'{a}: the section "{markdown.AFTER_YOUR_TURN}" is not there')
    return problems


def handout_link_problems(page: markdown.Document, out_dir: Path,
                          anchors: Dict[str, Set[str]]) -> List[str]:
    """Every link of a handout's page leads to a file from out_dir, and to
    a heading of README.md or ANSWERS.md that the handout has."""
    problems = []
    for link in page.links:
        if has_scheme(link.destination):
            continue
        target, anchor = split_link(link.destination)
        name = target or Path(page.path).name
        if not (out_dir / name).exists():
            problems.append(f"{page.path}: line {link.line}: the link to '{link.destination}' "
                            "leads to no file")
        elif anchor and name in anchors and anchor not in anchors[name]:
            problems.append(f"{page.path}: line {link.line}: the link to '{link.destination}' "
                            f"leads to no heading of {name}")
    return problems


def write_handout(path: str, out_dir: str) -> Tuple[List[str], str]:
    """Writes a README's handout to out_dir, README.md and ANSWERS.md, with
    each link to a file of the project made to lead to it in the checkout;
    then reads both back and checks them."""
    document = markdown.read_file(path)
    problems = reader_errors(document)
    if problems:
        return problems, ""
    source, out = Path(path), Path(out_dir)

    def to_checkout(destination: str) -> Optional[str]:
        return relative_link(destination, source, out)

    questions, answers = make_handout(document, to_checkout)
    questions_path, answers_path = out / "README.md", out / "ANSWERS.md"
    try:
        out.mkdir(parents=True, exist_ok=True)
        questions_path.write_text(questions, encoding="utf-8")
        answers_path.write_text(answers, encoding="utf-8")
    except OSError as error:
        return [f"{path}: cannot write the handout to {out_dir}: {error.strerror}"], ""
    shown_questions = markdown.read(questions, questions_path)
    shown_answers = markdown.read(answers, answers_path)
    problems = check_handout(document, shown_questions, shown_answers)
    anchors = {"README.md": {h.anchor for h in shown_questions.headings},
               "ANSWERS.md": {h.anchor for h in shown_answers.headings}}
    problems += handout_link_problems(shown_questions, out, anchors)
    problems += handout_link_problems(shown_answers, out, anchors)
    return problems, (f"{path}: " + plural(len(document.exercises), "exercise", "exercises")
                      + f" in {questions_path}, their answers in {answers_path}")


# The exercises, for the tests that make them.

def exercise_data(exercise: markdown.Exercise) -> dict:
    return {"number": exercise.number, "kind": exercise.kind, "heading": exercise.heading,
            "anchor": exercise.anchor,
            "edits": [{"file": edit.file, "before": edit.before, "after": edit.after}
                      for edit in exercise.edits],
            "answer": exercise.answer, "diagnostic": exercise.diagnostic}


def read_exercises(path: str) -> Tuple[List[str], List[markdown.Exercise]]:
    document = markdown.read_file(path)
    return reader_errors(document), document.exercises


def parse(argv):
    parser = argparse.ArgumentParser(prog="python3 -m office.readme",
                                     description="Checks that a README says what is so.")
    commands = parser.add_subparsers(dest="command", required=True)
    check = commands.add_parser("check", help="links, markers, outcomes and the exact output")
    check.add_argument("file")
    check.add_argument("--expected", help="the program's exact output")
    check.add_argument("--before", action="append", default=[],
                       help="a page that a learner reads before this one")
    check.add_argument("--your-turn-marked", action="store_true",
                       help='a Your-turn section marks its outcomes in "After your turn"')
    lines = commands.add_parser("lines", help="the map's \"Lines printed\"")
    lines.add_argument("file")
    lines.add_argument("--project", type=Path, default=PROJECT_DIR)
    handout = commands.add_parser("handout", help="the README without its answers, and those")
    handout.add_argument("file")
    handout.add_argument("out_dir")
    one = commands.add_parser("exercise", help="one exercise, as JSON")
    one.add_argument("file")
    one.add_argument("number", type=int)
    every = commands.add_parser("exercises", help="the kind of each exercise, one a line")
    every.add_argument("file")
    return parser, parser.parse_args(argv)


def main(argv=None) -> int:
    parser, args = parse(sys.argv[1:] if argv is None else argv)
    try:
        if args.command == "check":
            problems, summary = check_readme(args.file, args.expected, args.before,
                                             args.your_turn_marked)
        elif args.command == "lines":
            problems, summary = check_lines(args.file, args.project)
        elif args.command == "handout":
            problems, summary = write_handout(args.file, args.out_dir)
        else:
            problems, found = read_exercises(args.file)
            if args.command == "exercises":
                summary = "\n".join(exercise.kind for exercise in found)
            elif not problems and not 0 < args.number <= len(found):
                problems = [f"{args.file}: no exercise {args.number}; there "
                            f"{'is' if len(found) == 1 else 'are'} "
                            + plural(len(found), "exercise", "exercises")]
            else:
                summary = json.dumps(exercise_data(found[args.number - 1]) if not problems
                                     else {}, ensure_ascii=False)
    except OSError as error:
        problems = [f"{error.filename or args.file}: cannot be read: {error.strerror}"]
    except (markdown.CmarkError, examples.ExamplesError) as error:
        problems = [f"{args.file}: {error}"]
    if problems:
        sys.stderr.write("".join(problem + "\n" for problem in problems))
        return 1
    if summary:
        print(summary)
    return 0


if __name__ == "__main__":
    sys.exit(main())
