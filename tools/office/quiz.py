"""The quiz: the predict step of every exercise of every example, as a
question in Moodle XML, the learning platform's own import format.

    python3 -m office.quiz --settings FILE --out FILE [--jobs N]
                           [--handouts URL]
    python3 -m office.quiz --observed DIR --out FILE [--project DIR]
                           [--handouts URL]

With --settings (the exercise runner's settings file, which the build
writes with office_alone_settings), it first runs every exercise as its
test does, with the runner (python3 -m office.alone --settings FILE
<example>.exercise.<n>, after the builds alone whose trees they reuse), N
at a time, and reads what each run observed from the settings' work
folder; with --observed, it reads what earlier runs observed in DIR.

One category per example, in the order of the list of examples, and in it
one multiple-choice question per exercise, named and numbered as in its
README. The question gives the exercise's edits and its question, as the
handout does, with a link to that exercise's section of the handout; its
choices are by the exercise's kind:

  output      the output of the edited program, of the original, and of
              the example's other edits that print one;
  finding,    each finding that the example's exercises show, and "none":
  leak        the program ends normally, and nothing is reported;
  no-compile  whether it compiles, and, if not, which message: the
              compiler's message of each of the example's edits that do not
              compile (or just "It does not compile." if none of them failed).

Every choice that an edit gives is what the exercise runner observed when
it built and ran that edit (office.alone writes it to observed.json in the
exercise's work folder, DIR/<example>.exercise.<n>/observed.json), not
what the README's answer says, so the right choice is what the exercise's
own test saw. The original's output is the example's expected output
(tests/output/expected), which its output test checks.

A link to a handout is <URL><example>/handout.html#<anchor>: with no
--handouts, it is relative to the top folder of a course pack, where each
example's handout is <example>/handout.html.
"""

import argparse
import html
import json
import os
import re
import sys
from concurrent.futures import ThreadPoolExecutor
import xml.etree.ElementTree as ET
from dataclasses import dataclass
from pathlib import Path
from typing import Dict, List, Optional

from office import PROJECT_DIR, examples, markdown, process

CATEGORY_TOP = "$course$/top/Office relationships"
COMPILES = "It compiles, and the program runs."
NOTHING_FOUND = "None: the program ends normally, and nothing is reported."
NOT_COMPILING = "It does not compile: "
# The other choice of an edit that compiled after all, where no edit of its
# example gave a compiler's message.
DOES_NOT_COMPILE = "It does not compile."


class QuizError(Exception):
    """An exercise cannot be made a question; the message says which, and why."""


@dataclass
class Observed:
    """What the exercise runner saw when it built and ran an edit."""

    test: str
    kind: str
    built: bool
    build_output: str
    status: Optional[int]
    stdout: str
    stderr: str

    @classmethod
    def load(cls, path: Path) -> "Observed":
        try:
            data = json.loads(path.read_text(encoding="utf-8"))
        except (OSError, ValueError) as error:
            raise QuizError(f"{path}: what the exercise's run observed cannot be read: "
                            f"{error}") from error
        try:
            return cls(str(data["test"]), str(data["kind"]), bool(data["built"]),
                       str(data.get("build_output") or ""), data.get("status"),
                       str(data.get("stdout") or ""), str(data.get("stderr") or ""))
        except KeyError as error:
            raise QuizError(f"{path}: has no {error}") from error


def observed_path(observed_dir: Path, example: str, number: int) -> Path:
    return Path(observed_dir) / f"{example}.exercise.{number}" / "observed.json"


def compiler_message(observed: Observed, diagnostic: str) -> str:
    """The compiler's line that the exercise's diagnostic matches, without
    the path, line and column in front: "error: use of deleted function
    ..."."""
    for line in observed.build_output.splitlines():
        if diagnostic and re.search(diagnostic, line):
            return re.sub(r"^.*?:\d+:(\d+:)? ", "", line).strip()
    raise QuizError(f"{observed.test}: nothing the build printed matches the exercise's "
                    f"diagnostic '{diagnostic}'")


@dataclass
class Choice:
    text: str  # plain text; an output is shown as preformatted text
    right: bool
    preformatted: bool = False


@dataclass
class Question:
    example: str
    exercise: markdown.Exercise
    prompt_html: str
    choices: List[Choice]

    @property
    def id(self) -> str:
        return f"{self.example}.exercise.{self.exercise.number}"


def predict_step(document: markdown.Document, exercise: markdown.Exercise) -> str:
    """The exercise as the handout gives it, without its heading and its
    answer: its edits and its question, as HTML, the marker comments left
    out."""
    first = exercise.heading_line + 1
    last = exercise.details_line - 1
    lines = [line for number, line in enumerate(document.lines[first - 1:last], first)
             if number not in document.marker_lines]
    return markdown.render_html("".join(lines), heading_ids=False)


def right_finding(observed: Observed, findings: List[str]) -> str:
    report = observed.stdout + observed.stderr
    if observed.status == 0:
        return NOTHING_FOUND
    found = [finding for finding in findings if finding in report]
    if len(found) != 1:
        raise QuizError(f"{observed.test}: the program's report names "
                        f"{'none' if not found else ' and '.join(found)} of the findings "
                        f"{', '.join(findings)}; a question needs exactly one")
    return found[0]


def questions_of(example: str, document: markdown.Document, observed: Dict[int, Observed],
                 original_output: str) -> List[Question]:
    """The questions of one example's exercises, in their order."""
    exercises = document.exercises
    outputs = {e.number: observed[e.number].stdout for e in exercises if e.kind == "output"}
    findings = sorted({e.answer.strip() for e in exercises if e.kind in ("finding", "leak")})
    messages = {}
    for e in exercises:
        if e.kind == "no-compile" and not observed[e.number].built:
            messages[e.number] = NOT_COMPILING + compiler_message(observed[e.number], e.diagnostic)
    result = []
    for exercise in exercises:
        seen = observed[exercise.number]
        if seen.kind != exercise.kind:
            raise QuizError(f"{seen.test}: observed as a {seen.kind} exercise, but the README "
                            f"makes it a {exercise.kind} one; run the exercises again")
        if exercise.kind == "output":
            right = seen.stdout
            texts = [right, original_output, *outputs.values()]
            preformatted = True
        elif exercise.kind in ("finding", "leak"):
            right = right_finding(seen, findings)
            texts = [right, *findings, NOTHING_FOUND]
            preformatted = False
        elif exercise.kind == "no-compile":
            right = messages[exercise.number] if not seen.built else COMPILES
            texts = [right, COMPILES, *messages.values()] if messages else [right, DOES_NOT_COMPILE]
            preformatted = False
        else:
            raise QuizError(f"{seen.test}: no question is made of the kind '{exercise.kind}'")
        unique = list(dict.fromkeys(texts))
        if len(unique) < 2:
            raise QuizError(f"{seen.test}: every choice would be the same, \"{right}\"")
        choices = [Choice(text, text == right, preformatted) for text in unique]
        result.append(Question(example, exercise, predict_step(document, exercise), choices))
    return result


def choice_html(choice: Choice) -> str:
    if choice.preformatted:
        return f"<pre>{html.escape(choice.text)}</pre>"
    return f"<p>{html.escape(choice.text)}</p>"


def text_element(parent: ET.Element, tag: str, text: str, html_format: bool = False) -> ET.Element:
    element = ET.SubElement(parent, tag, {"format": "html"} if html_format else {})
    ET.SubElement(element, "text").text = text
    return element


LINK = re.compile(r'<a href="([^"]*)"([^>]*)>(.*?)</a>', re.S)


def handout_links(text: str, example: str, handouts: str, names) -> str:
    """The links of an exercise's text, which lead within its README or to
    the README of another of the examples named, made to lead to those
    examples' handouts; a link to any other page of the checkout, which a
    platform cannot show, becomes its text, and a link with a scheme
    stays."""

    def target(match) -> str:
        href, rest, words = html.unescape(match.group(1)), match.group(2), match.group(3)
        path, _, anchor = href.partition("#")
        other = re.fullmatch(r"\.\./([a-z0-9_]+)/README\.md", path)
        if not path:
            name = example
        elif other and other.group(1) in names:
            name = other.group(1)
        elif re.match(r"^[a-z][a-z0-9+.-]*:", href, re.IGNORECASE):
            return match.group(0)
        else:
            return words
        page = f"{handouts}{name}/handout.html" + (f"#{anchor}" if anchor else "")
        return f'<a href="{html.escape(page)}"{rest}>{words}</a>'

    return LINK.sub(target, text)


def quiz_xml(questions: List[Question], handouts: str = "") -> str:
    """The questions in Moodle XML: a category question before each
    example's own."""
    quiz = ET.Element("quiz")
    names = {question.example for question in questions}
    example = None
    for question in questions:
        if question.example != example:
            example = question.example
            category = ET.SubElement(quiz, "question", {"type": "category"})
            text_element(category, "category", f"{CATEGORY_TOP}/{example}")
            text_element(category, "info", f"The exercises of {example}, one question each, "
                                           "in the order of its README.", html_format=True)
        exercise = question.exercise
        link = f"{handouts}{question.example}/handout.html#{exercise.anchor}"
        element = ET.SubElement(quiz, "question", {"type": "multichoice"})
        text_element(element, "name", f"{question.example} {exercise.heading}")
        text_element(element, "questiontext",
                     f'<p>From <a href="{html.escape(link)}">{html.escape(question.example)}, '
                     f"{html.escape(exercise.heading)}</a>: predict, then check.</p>\n"
                     f"{handout_links(question.prompt_html, question.example, handouts, names)}",
                     html_format=True)
        text_element(element, "generalfeedback",
                     f'<p>To see why, make the edit and run it, as <a href="{html.escape(link)}">'
                     "the exercise</a> says.</p>",
                     html_format=True)
        ET.SubElement(element, "defaultgrade").text = "1"
        ET.SubElement(element, "penalty").text = "0"
        ET.SubElement(element, "hidden").text = "0"
        ET.SubElement(element, "idnumber").text = question.id
        ET.SubElement(element, "single").text = "true"
        ET.SubElement(element, "shuffleanswers").text = "true"
        ET.SubElement(element, "answernumbering").text = "abc"
        for choice in question.choices:
            answer = ET.SubElement(element, "answer",
                                   {"fraction": "100" if choice.right else "0", "format": "html"})
            ET.SubElement(answer, "text").text = choice_html(choice)
    ET.indent(quiz)
    return '<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(quiz, encoding="unicode") + "\n"


def build(project_dir: Path, observed_dir: Path, handouts: str = "") -> str:
    """The quiz of every example that has exercises."""
    questions = []
    missing = []
    for example in examples.load(project_dir):
        readme = example.folder(project_dir) / "README.md"
        document = markdown.read_file(readme)
        if document.errors:
            raise QuizError(f"{readme}: the Markdown reader rejects it:\n" +
                            "\n".join(document.errors))
        observed = {}
        for exercise in document.exercises:
            path = observed_path(observed_dir, example.name, exercise.number)
            if path.is_file():
                observed[exercise.number] = Observed.load(path)
            else:
                missing.append(str(path))
        if missing:
            continue
        expected = project_dir / "tests" / "output" / "expected" / f"{example.name}.txt"
        questions += questions_of(example.name, document, observed,
                                  expected.read_text(encoding="utf-8"))
    if missing:
        raise QuizError("no observation of these exercises' runs; run them first:\n" +
                        "\n".join(missing))
    return quiz_xml(questions, handouts)


def run_exercises(settings_file: Path, jobs: int) -> Path:
    """Runs every exercise that the runner lists, as its test runs it, and
    returns the runner's work folder, where each run's observed.json is.
    The builds alone whose trees the exercises reuse are built first. A
    run whose check fails is named: its observation stands all the same,
    since the quiz asks what happens, which is what the run saw."""
    tools = Path(__file__).resolve().parents[1]
    env = dict(os.environ, PYTHONPATH=str(tools))
    runner = [sys.executable, "-S", "-m", "office.alone", "--settings", str(settings_file)]
    listed = process.run(runner + ["exercises"], env=env)
    if listed.status != 0:
        raise QuizError("the exercise runner cannot list the exercises "
                        f"({listed.describe()}):\n" + (listed.stdout + listed.stderr).decode(
                            "utf-8", "replace"))
    tests = [line.split() for line in listed.stdout.decode("utf-8").splitlines() if line.strip()]
    rejected = [name for name, kind, _ in tests if kind == "error"]
    if rejected:
        raise QuizError("the Markdown reader rejects the README of " + ", ".join(
            name.split(".")[0] for name in rejected) + "; run "
            + " ".join(runner + rejected[:1]) + " to see why")

    def run(name: str) -> process.Finished:
        return process.run(runner + [name], env=env)

    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        setups = sorted({setup for _, _, setup in tests if setup != "-"})
        for setup, finished in zip(setups, pool.map(run, setups)):
            if finished.status != 0:
                print(f"quiz: {setup} failed, so the exercises that would reuse its tree are "
                      "built whole", file=sys.stderr)
        names = [name for name, _, _ in tests]
        for name, finished in zip(names, pool.map(run, names)):
            if finished.status != 0:
                said = (finished.stdout + finished.stderr).decode("utf-8", "replace")
                print(f"quiz: the test {name} fails; its question gives what its run "
                      f"observed:\n{said.strip()}", file=sys.stderr)
    settings = json.loads(Path(settings_file).read_text(encoding="utf-8"))
    return Path(settings["work_dir"])


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m office.quiz",
                                     description="Writes every exercise's predict step as a "
                                                 "question in Moodle XML.")
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--settings", type=Path,
                        help="the exercise runner's settings: run every exercise first")
    source.add_argument("--observed", type=Path,
                        help="the exercise runner's work folder, where the exercises ran")
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--project", type=Path, default=PROJECT_DIR)
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1),
                        help="how many exercises run at a time (default: 8 at most)")
    parser.add_argument("--handouts", default="",
                        help="the address the handouts' folders stand under")
    args = parser.parse_args(argv)
    try:
        observed = args.observed
        if args.settings is not None:
            observed = run_exercises(args.settings, args.jobs)
            args.project = Path(json.loads(args.settings.read_text(encoding="utf-8"))[
                "project_dir"])
        text = build(args.project, observed, args.handouts)
    except (QuizError, markdown.CmarkError, examples.ExamplesError) as error:
        print(f"quiz: {error}", file=sys.stderr)
        return 1
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_text(text, encoding="utf-8")
    root = ET.fromstring(text)
    per_example = {}
    for question in root.iter("question"):
        if question.get("type") == "multichoice":
            example = question.findtext("idnumber").split(".")[0]
            per_example[example] = per_example.get(example, 0) + 1
    print(f"quiz: {sum(per_example.values())} questions written to {args.out} ("
          + ", ".join(f"{example} {count}" for example, count in per_example.items()) + ")")
    return 0


if __name__ == "__main__":
    sys.exit(main())
