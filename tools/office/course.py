"""The two course packs: a students' one that works on its own, and a
teachers' one with everything a lecturer needs besides.

    python3 -m office.course --settings FILE

Each pack is a folder, and a zip of it beside it: <out>/students and
<out>/students.zip, <out>/teachers and <out>/teachers.zip. The pages are
read through the one Markdown reader (office.markdown) and written twice,
as Markdown and as HTML; the diagrams are rendered in Chromium
(tools/course/render.mjs).

Both packs hold:
  index                the map of the examples, what each example has in the
                       pack, and the other pages
  relationships, uml   the top README's "Which relationship is which" and
                       "From C++ to UML"
  exercises, install   the exercise guide and the install steps, written
                       for the pack (tools/course/pages)
  <example>/handout    its README without the answers, the marker comments
                       and the section after its Your-turn one
  <example>/code/      its sources and build file (in the students' pack, not
                       for an example whose code is a Your-turn exercise)
  <example>/objects    main's objects after each line, each step an SVG
                       image, with step buttons a script adds on top
  <example>/assignment, start/, check/
                       for a Your-turn exercise: the assignment, its start,
                       made by the README's own start commands, and its
                       check kit (office.grading.kit), with its page
                       check/README
  <example>/<diagram>.svg, .png, LICENSE.txt, style.css
The teachers' pack adds, for each example, answers (each exercise's answer,
and the section after the Your-turn one) and the code of every example;
lesson-plan and grading (from TEACHING.md, with links to each example's
rubric, rubrics/<example>.json, from tools/grading/rubrics), and the quiz
file (office.quiz), with its page quiz (TEACHING.md's "The quiz": how it is
made and how to import it).

Every link is relative and leads inside its pack; a link to what the pack
does not hold becomes its text. The settings file is JSON: {"project",
"out", "node", "chromium", "recordings" (the folder of the objects
recorder's <example>.json, or ""), "dot", "quiz" (the quiz file, or ""),
"kits" (the folder the check kits' reference builds are made in, or "" for
a pack without check kits)}. Without check kits, the pages say nothing of
them: the guide's sections on them, "Check your turn" and "The check kit",
and each assignment's check are left out.
"""

import argparse
import concurrent.futures
import html
import json
import posixpath
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional, Set, Tuple
from urllib.parse import quote, unquote

from office import PROJECT_DIR, examples, markdown, readme
from office.edit import EditError, replace_once
from office.grading import kit as kits
from office.grading.reference import ReferenceError

STUDENTS, TEACHERS = "students", "teachers"
PAGES_DIR = Path(__file__).resolve().parents[1] / "course" / "pages"
STYLE = Path(__file__).resolve().parents[1] / "course" / "style.css"
QUIZ_FILE = "quiz/office-relationships.xml"


class CourseError(Exception):
    """A pack cannot be written; the message says what is missing or wrong."""


@dataclass
class Page:
    """A page of a pack: where it goes, its Markdown with links as its
    source wrote them, and the folder those links start from."""

    path: str
    markdown: str
    source_dir: Path
    title: str
    handout: Optional[str] = None  # the handout whose anchors its own links may mean


@dataclass
class Pack:
    kind: str
    root: Path
    pages: List[Page] = field(default_factory=list)
    files: Set[str] = field(default_factory=set)  # every other file, by its path in the pack
    widths: Dict[str, int] = field(default_factory=dict)  # each diagram's PNG, its width

    def add_file(self, path: str, data: bytes) -> None:
        target = self.root / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        self.files.add(path)

    def copy_folder(self, source: Path, path: str) -> None:
        """A folder's files but its README, which the pack's pages stand
        for, its build trees and hidden files."""
        for file in sorted(source.rglob("*")):
            relative = file.relative_to(source)
            if file.is_file() and relative.as_posix() != "README.md" and \
                    not any(part.startswith((".", "build")) for part in relative.parts):
                self.add_file(f"{path}/{relative.as_posix()}", file.read_bytes())


def section_lines(document: markdown.Document, heading: markdown.Heading) -> List[str]:
    """The lines under a heading, to the end of its section."""
    return document.lines[heading.line:heading.end_line]


def find_heading(document: markdown.Document, pattern: str, what: str) -> markdown.Heading:
    for heading in document.headings:
        if re.fullmatch(pattern, heading.text, re.IGNORECASE):
            return heading
    raise CourseError(f"{document.path}: has no section \"{what}\"")


def kept_lines(document: markdown.Document, first: int, last: int,
               replaced: Dict[int, Tuple[int, str]], skipped: List[Tuple[int, int]],
               markers_kept: bool = False) -> str:
    """Lines first to last (from 1) of a document as a page shows them: each
    range in replaced (its first line: its last line and the text that
    stands for it) made that text, each range in skipped left out, and no
    marker comment, which would give an exercise's kind or outcome away,
    unless markers_kept (for the handout writer, which reads them)."""
    markers = set() if markers_kept else set(document.marker_lines)
    out = []
    number = first
    while number <= last:
        if number in replaced:
            end, text = replaced[number]
            out.append(text)
            number = end + 1
            continue
        if any(start <= number <= end for start, end in skipped) or number in markers:
            number += 1
            continue
        out.append(document.lines[number - 1])
        number += 1
    return "".join(out)


def squeeze(text: str) -> str:
    """No more than one blank line in a row, and one line end at the end."""
    return re.sub(r"\n{3,}", "\n\n", text).strip("\n") + "\n"


# What a page of the checkout says that a pack must say in its own way.
REWRITES = [
    (r"Undo it before the next, with `git checkout [^`]*` in this folder\.",
     "Undo it before the next: [Undo an edit](../exercises.md#undo-an-edit) in the "
     "exercise guide says how."),
    (r"[Ff]rom the repository's top folder", "from the pack's top folder"),
    (r"A folder `mine/[a-z_]+` that builds in this example's place",
     "A folder of your own, started from [`start/`](start/CMakeLists.txt), that builds as this "
     "example"),
    # The learner's copy of the start, which the pack calls my_code.
    (r"`mine/[a-z_]+/", "`my_code/"),
    # A handout holds no answer, and the pack's exercise guide does not say
    # how the project's tests check them.
    (r"and open the answer\.", "and check your prediction against what it does."),
    (r"without git, how to build", "without git, and how to build"),
    (r", and how the tests check every answer\.", "."),
    (r"after its Your-turn section, as that gives the section's code away\.",
     "after its Your-turn section, as that gives the section's code away; in the packs, that "
     "part is among the teacher's answers of the example."),
]


def rewritten(text: str, names: List[str]) -> str:
    for pattern, replacement in REWRITES:
        # A space of a pattern is any white space, a line break too.
        text = re.sub(pattern.replace(" ", r"\s+"), replacement, text)
    # A comparison of two examples' folders, from the pack's top folder: the
    # code of each is in its folder code/.
    def folders(block):
        words = [f"{word}/code" if word in names else word for word in block.group(2).split(" ")]
        return block.group(1) + " ".join(words)
    return re.sub(r"(```sh\n)(diff [^\n]*)", folders, text)


class Writer:
    def __init__(self, settings: Dict):
        self.project = Path(settings.get("project") or PROJECT_DIR)
        self.out = Path(settings["out"])
        self.node = settings["node"]
        self.chromium = settings["chromium"]
        self.recordings = Path(settings["recordings"]) if settings.get("recordings") else None
        self.dot = settings.get("dot") or "dot"
        self.quiz = Path(settings["quiz"]) if settings.get("quiz") else None
        self.kits = Path(settings["kits"]) if settings.get("kits") else None
        self.examples = examples.load(self.project)
        self.names = [example.name for example in self.examples]
        self.readme = self.read(self.project / "README.md")
        self.teaching = self.read(self.project / "TEACHING.md")
        self.documents = {name: self.read(self.project / name / "README.md") for name in self.names}
        licence = (self.project / "LICENSE").read_text(encoding="utf-8")
        lines = [line.strip() for line in licence.splitlines() if line.strip()]
        self.licence = licence
        self.licence_name = lines[0] if lines else "licence"
        self.copyright = next((line for line in lines if line.startswith("Copyright")), "")

    def read(self, path: Path) -> markdown.Document:
        if not path.is_file():
            raise CourseError(f"{path} is missing")
        document = markdown.read_file(path)
        if document.errors:
            raise CourseError(f"{path}: the Markdown reader rejects it:\n" +
                              "\n".join(f"{path}:{error}" for error in document.errors))
        return document

    # The diagrams ----------------------------------------------------------

    def render_diagrams(self, packs: List[Pack]) -> Dict[str, Dict[int, Tuple[int, str]]]:
        """Every Mermaid block of every example's README, rendered into each
        example's folder of each pack; for each example, the line each block
        starts at, and the image line that stands for it."""
        requests, places = [], []
        with tempfile.TemporaryDirectory() as work:
            for name in self.names:
                blocks = [block for block in self.documents[name].code_blocks
                          if block.info == "mermaid"]
                if blocks:
                    requests.append({"prefix": name, "out": f"{work}/{name}",
                                     "blocks": [block.contents for block in blocks]})
                    places.append((name, blocks))
            request_file, result_file = Path(work) / "request.json", Path(work) / "result.json"
            request_file.write_text(json.dumps(requests), encoding="utf-8")
            script = Path(__file__).resolve().parents[1] / "course" / "render.mjs"
            done = subprocess.run([self.node, str(script), self.chromium, str(request_file),
                                   str(result_file)], check=False)
            if done.returncode != 0:
                raise CourseError("the diagrams could not be rendered")
            results = json.loads(result_file.read_text(encoding="utf-8"))
            images: Dict[str, Dict[int, Tuple[int, str]]] = {}
            for (name, blocks), drawn in zip(places, results):
                images[name] = {}
                answered = self.answered_lines(self.documents[name])
                for block, diagram in zip(blocks, drawn):
                    # A diagram of an answer, or of what follows the Your-turn
                    # section, is the teachers' alone.
                    shown_in = [pack for pack in packs
                                if pack.kind == TEACHERS or block.line not in answered]
                    for suffix in ("svg", "png"):
                        data = (Path(work) / name / f"{diagram['name']}.{suffix}").read_bytes()
                        for pack in shown_in:
                            pack.add_file(f"{name}/{diagram['name']}.{suffix}", data)
                    for pack in shown_in:
                        pack.widths[f"{diagram['name']}.png"] = diagram["width"]
                    alt = diagram["name"][len(name) + 1:].replace("-", " ")
                    images[name][block.line] = (block.end_line, (
                        f"[![{name}: {alt}]({diagram['name']}.png)]({diagram['name']}.svg)\n"))
        return images

    # The pages of an example ---------------------------------------------

    @staticmethod
    def answered_lines(document: markdown.Document) -> Set[int]:
        """The lines of a README that only the answers show: each
        exercise's <details> section, and the section after the Your-turn
        one."""
        lines = set()
        for exercise in document.exercises:
            lines.update(range(exercise.details_line, exercise.details_end_line + 1))
        turn = document.your_turn
        if turn and turn.after_line:
            lines.update(range(turn.after_line, turn.after_end_line + 1))
        return lines

    def handout_and_answers(self, pack: Pack, example, diagrams) -> Tuple[Page, Page]:
        """The handout, and the answers, as the one handout writer
        (office.readme.make_handout) makes them of the README, with the
        pack's own words for what a pack does otherwise: each diagram an
        image, the Your-turn section a pointer to the assignment, and the
        objects a page of their own."""
        document = self.documents[example.name]
        replaced = dict(diagrams)
        skipped = []
        your_turn = document.your_turn
        if your_turn:
            replaced[your_turn.line] = (your_turn.end_line, (
                f"## {your_turn.heading}\n\n"
                "Write this example yourself: [its assignment](assignment.md) says what to build, "
                "and gives its start.\n\n"))
        objects = self.objects_heading(document)
        if objects and self.recording(example.name):
            replaced[objects.line] = (objects.end_line, (
                f"## {objects.text}\n\n"
                f"[The objects of `main`, step by step](objects.md): after each line of `main`, "
                "a picture of every object it reaches, through pointers, references, members, "
                "`vector`s and smart pointers.\n\n"))
        elif objects:
            # Recording the objects takes the checkout's tools: without the
            # pictures, the section has nothing to say in a pack.
            skipped.append((objects.line, objects.end_line))
        source = markdown.read(kept_lines(document, 1, len(document.lines), replaced, skipped,
                                          markers_kept=True), document.path)
        if source.errors:
            raise CourseError(f"{document.path}: as the pack shows it, the Markdown reader "
                              "rejects it:\n" + "\n".join(source.errors))
        questions, answers = readme.make_handout(source, questions_name="handout.md",
                                                 answers_name="answers.md")
        if pack.kind == STUDENTS:
            # The students' pack has no answers to point to.
            note = ("\nThe answers to the exercises"
                    + (", and what follows the Your-turn section," if your_turn and
                       your_turn.after_line else "") + " are in `answers.md`.\n")
            if source.exercises or (your_turn and your_turn.after_line):
                questions = replace_once(questions, note, "", f"{example.name}'s handout")
        if pack.kind == STUDENTS and example.your_turn:
            code_note = ("The code of this example is not in this pack: writing it is this "
                         "example's Your-turn exercise ([its assignment](assignment.md)). The "
                         "exercises below, and the commands that build this example, are for the "
                         "copy of it that your teacher hands out afterwards, with the section "
                         "\"After your turn\" that this page names.")
        else:
            code_note = ("The code of this example is in the folder [`code/`](code/CMakeLists.txt) "
                         "beside this page: where this page says \"this folder\", it means that "
                         "one.")
        title = source.headings[0] if source.headings else None
        lines = questions.splitlines(keepends=True)
        at = next((i + 1 for i, line in enumerate(lines) if line.startswith("# ")), 0)
        questions = "".join(lines[:at]) + f"\n{code_note}\n" + "".join(lines[at:])
        title_text = title.text if title else example.name
        handout = Page(f"{example.name}/handout.md", squeeze(rewritten(questions, self.names)),
                       self.project / example.name, title_text)
        answer_page = Page(f"{example.name}/answers.md", squeeze(rewritten(answers, self.names)),
                           self.project / example.name, f"Answers: {title_text}",
                           handout=f"{example.name}/handout.md")
        return handout, answer_page

    def objects_heading(self, document):
        return next((h for h in document.headings if h.level == 2 and
                     h.text.lower() == "watch the objects"), None)

    def start_of(self, example, document) -> Tuple[str, Path]:
        """The Your-turn start: the README's start paragraph, and the folder
        its commands make, run in a fresh copy of the examples."""
        your_turn = document.your_turn
        block = next((b for b in document.code_blocks
                      if your_turn.line < b.line <= your_turn.end_line and b.info == "sh"
                      and f"mine/{example.name}" in b.contents), None)
        if block is None:
            raise CourseError(f"{document.path}: its Your-turn section gives no commands that make "
                              f"mine/{example.name}")
        work = Path(tempfile.mkdtemp(prefix="course-start-"))
        for name in self.names:
            shutil.copytree(self.project / name, work / name,
                            ignore=shutil.ignore_patterns("build*", ".*"))
        done = subprocess.run(["sh", "-e", "-c", block.contents], cwd=work, capture_output=True,
                              text=True, check=False)
        if done.returncode != 0:
            raise CourseError(f"{document.path}: line {block.line}: the start's commands fail:\n"
                              f"{done.stdout}{done.stderr}")
        return block, work / "mine" / example.name

    def assignment(self, pack: Pack, example) -> Page:
        document = self.documents[example.name]
        your_turn = document.your_turn
        block, start = self.start_of(example, document)
        pack.copy_folder(start, f"{example.name}/start")
        shutil.rmtree(start.parents[1], ignore_errors=True)
        replaced = {}
        # The start: the paragraph before the commands, and the commands.
        start_line = next(n for n in range(block.line - 1, your_turn.line, -1)
                          if document.lines[n - 1].startswith("**Start.**"))
        said = "".join(document.lines[start_line - 1:block.line - 1])
        said = re.sub(r"^\*\*Start\.\*\*\s*(From the project's top folder:\s*)?", "", said).strip()
        said = said.rstrip(":").rstrip()
        replaced[start_line] = (block.end_line, (
            f"**Start.** The folder [`start/`](start/CMakeLists.txt) beside this page: {said}. "
            "Copy it to a folder of your own; from this example's folder in the pack:\n\n"
            "```sh\ncmake -E copy_directory start my_code\n```\n"))
        # The check: the paragraph, its command and what follows, to the end.
        check_line = next((n for n in range(block.end_line + 1, your_turn.end_line + 1)
                           if document.lines[n - 1].startswith("**Check.**")), None)
        if check_line is not None and not self.kits:
            # Without a check kit, the pack has no command that checks a
            # learner's folder.
            replaced[check_line] = (your_turn.end_line, "")
        elif check_line is not None:
            # The check kit's command, where the README runs the mine
            # workflow; what the README says of the check after it holds for
            # the kit, the same engine.
            command = next((b for b in document.code_blocks
                            if check_line < b.line <= your_turn.end_line), None)
            if command is None:
                raise CourseError(f"{document.path}: line {check_line}: the check gives no "
                                  "command")
            replaced[check_line] = (command.end_line, (
                "**Check.** The folder [`check/`](check/README.md) beside this page is the check "
                "kit: this example's tests and build files, and the grading engine, without this "
                "example's code. From `check`, with your folder `my_code` beside it as above:\n\n"
                "```sh\npython3 check.py ../my_code\n```\n"))
        text = kept_lines(document, your_turn.line + 1, your_turn.end_line, replaced, [])
        # The example's own main.cpp, which the README lets the learner take:
        # from the teachers' pack's code, and not in the students' pack,
        # which has none of this example's code.
        take = (r":\s+[^.:]*you may take this example's instead, with\s+"
                r"`cp [a-z_]+/main\.cpp mine/[a-z_]+/`\.")
        if pack.kind == STUDENTS:
            text = re.sub(take, ".", text)
        else:
            text = re.sub(r"`cp [a-z_]+/main\.cpp mine/[a-z_]+/`",
                          "`cmake -E copy code/main.cpp my_code/main.cpp`, from this example's "
                          "folder in the pack", text)
        text = f"# Your turn: `{example.name}`\n\n" + text
        return Page(f"{example.name}/assignment.md", squeeze(rewritten(text, self.names)),
                    self.project / example.name, f"Your turn: {example.name}",
                    handout=f"{example.name}/handout.md")

    # The objects -----------------------------------------------------------

    def recording(self, name: str) -> Optional[Path]:
        if self.recordings is None:
            return None
        path = self.recordings / f"{name}.json"
        return path if path.is_file() else None

    def objects(self, pack: Pack, example, render) -> Page:
        """main's objects after each line: each step an SVG of its own, shown
        as an image, which needs no script; the step buttons are a script's,
        on top, that shows one step at a time."""
        recording = render.load(str(self.recording(example.name)))
        types = render.ended_types(recording)
        source = self.project / example.name / "main.cpp"
        listing = "".join(f"{number:3} {text}\n" for number, text in render.main_lines(str(source)))
        steps = []
        for number, step in enumerate(recording["steps"], start=1):
            svg = render.svg_of(render.Picture(render.State(step), number, types).dot(), self.dot)
            svg = svg.replace("<svg ", '<svg xmlns="http://www.w3.org/2000/svg" ', 1) \
                if "xmlns=" not in svg.split(">", 1)[0] else svg
            name = f"objects/step-{number:02}.svg"
            pack.add_file(f"{example.name}/{name}", svg.encode("utf-8"))
            steps.append((number, step, name))
        lines = [f"# The objects of `main`: `{example.name}`\n\n",
                 f"After each line of `main` that runs, a picture of every object it reaches. "
                 f"A dangling pointer is red, an expired `weak_ptr` grey and dashed, and an ended "
                 f"object crossed out. [The handout](handout.md) explains the example.\n\n",
                 f"## `main`\n\n```cpp\n{listing}```\n\n## The steps\n\n"]
        for number, step, name in steps:
            lines.append(f"### Step {number}, after line {step['line']}\n\n"
                         f"`{step['source'].strip()}`\n\n"
                         f"![Step {number}: the objects after line {step['line']}]({name})\n\n")
        return Page(f"{example.name}/objects.md", "".join(lines), self.project / example.name,
                    f"The objects of main: {example.name}")

    # The pages of both packs ---------------------------------------------

    def guide_page(self, name: str, title: str) -> Page:
        """A page written for the packs (tools/course/pages); without the
        check kits, its section on them, "Check your turn" or "The check
        kit", is left out."""
        text = (PAGES_DIR / f"{name}.md").read_text(encoding="utf-8")
        if not self.kits:
            document = markdown.read(text)
            for heading in reversed(document.headings):
                if heading.text in ("Check your turn", "The check kit"):
                    lines = document.lines
                    text = "".join(lines[:heading.line - 1] + lines[heading.end_line:])
        return Page(f"{name}.md", squeeze(text), self.project, title)

    def write_kits(self) -> Dict[str, Path]:
        """Each Your-turn example's check kit, written once, for both packs:
        the example's tests, built once from its finished code here for their
        full list, in the kits' folder."""
        chosen = [example.name for example in self.examples if example.your_turn]

        def one(name):
            out = self.kits / name / "check"
            kits.write(self.project, name, out, self.kits / name / "reference",
                       "start/CMakeLists.txt")
            return name, out

        try:
            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                return dict(pool.map(one, chosen))
        except ReferenceError as error:
            raise CourseError(f"the check kits cannot be written: {error}") from error

    def kit_page(self, example) -> Page:
        name = example.name
        text = (
            f"# The check kit: `{name}`\n\n"
            f"This folder checks a folder of yours as `{name}`, with this example's tests, the "
            "same as grading's, and in the same words. It holds those tests and the build files "
            "that build them, the grading engine, and the full list of the tests, but not this "
            "example's code: that is for you to write, as [the assignment](../assignment.md) "
            "says.\n\n"
            "## Check your folder\n\n"
            "From `check`, this folder, with your folder `my_code` beside it:\n\n"
            "```sh\npython3 check.py ../my_code\n```\n\n"
            "It takes only your sources and headers from your folder, found by their names, and "
            "builds them in this example's place with this example's own build file. It then "
            "runs every test of the list on them, and prints one line if they all pass; "
            "otherwise what keeps your folder from being built, or each failed test in words, "
            "with its reason, and then the path of the whole log. It ends with status 0 when "
            "every test passed, and 1 otherwise. Its work goes into the folder `build` here, "
            "which may be removed between two checks.\n\n"
            "## What it needs\n\n"
            "Python 3, CMake, Ninja, a C++ compiler, GoogleTest and valgrind, and bubblewrap, "
            "on Linux; [Install](../../install.md#the-check-kit) says how to install them. "
            "Bubblewrap runs each build and test of your code in a sandbox, as grading does, "
            "where it cannot reach your other files or the network. Without bubblewrap, the "
            "check says so in its first line, and runs your code here without the sandbox.\n\n"
            "## What is here\n\n"
            "- `check.py`, the command;\n"
            "- `reference.json`, the full list of the tests, made from this example's own code "
            "when this pack was written: a test that the build here would not make, or one that "
            "it makes but the list has not, stops the check, so that it never runs fewer tests "
            "than grading;\n"
            f"- `project`, the build files, the tests and the grading engine. Its folder `{name}` "
            "holds this example's build file and, empty, the files you write: the build files "
            "need them there, and each build takes yours in their place.\n")
        return Page(f"{name}/check/README.md", text, self.project / name,
                    f"The check kit: {name}")

    def top_section(self, path: str, heading_text: str) -> Page:
        heading = find_heading(self.readme, re.escape(heading_text), heading_text)
        text = f"# {heading.text}\n" + "".join(section_lines(self.readme, heading))
        return Page(path, squeeze(rewritten(text, self.names)), self.project, heading.text)

    def index(self, pack: Pack) -> Page:
        title = self.readme.headings[0].text if self.readme.headings else "Course"
        the_map = find_heading(self.readme, "the map", "The map")
        rows = []
        for example in self.examples:
            has_code = pack.kind == TEACHERS or not example.your_turn
            cells = [f"`{example.name}`", f"[handout]({example.name}/handout.md)",
                     f"[code]({example.name}/code/CMakeLists.txt)" if has_code else "",
                     f"[objects]({example.name}/objects.md)"
                     if self.recording(example.name) else "",
                     f"[assignment]({example.name}/assignment.md), "
                     f"[start]({example.name}/start/CMakeLists.txt)"
                     + (f", [check kit]({example.name}/check/README.md)" if self.kits else "")
                     if example.your_turn else ""]
            if pack.kind == TEACHERS:
                cells.append(f"[answers]({example.name}/answers.md)")
            rows.append("| " + " | ".join(cells) + " |")
        header = "| Example | Handout | Code | Objects | Your turn |"
        if pack.kind == TEACHERS:
            header += " Answers |"
        reading = [
            "- [Which relationship is which](relationships.md), the checklist",
            "- [From C++ to UML](uml.md)",
            "- [How the exercises work](exercises.md): building an example alone, with the "
            "sanitizers and under valgrind, and undoing an edit"
            + (", and checking a Your-turn exercise" if self.kits else ""),
            "- [Install](install.md): what to install, on each platform",
        ]
        if pack.kind == TEACHERS:
            reading += [
                "- [The lesson plan](lesson-plan.md)",
                "- [Grading a class](grading.md)"
                + (", and each example's rubric" if self.rubrics() else ""),
            ]
            if self.quiz:
                reading.append(f"- [The quiz]({QUIZ_FILE}), in Moodle XML: one question for each "
                               "exercise; [how to import it](quiz.md)")
        what = ("the students' pack: every page and picture, and each example's code, but for "
                "an example that ends with a Your-turn exercise, whose assignment and start are "
                "here instead" + (", with a check kit" if self.kits else "") +
                "; without the answers"
                if pack.kind == STUDENTS else
                "the teachers' pack: all of the students' pack, and the answers, the code of "
                "every example, the lesson plan and grading" + (", and the quiz" if self.quiz else ""))
        text = "".join([
            f"# {title}\n\n",
            f"This is {what}. Open each page as HTML (`.html`) or Markdown (`.md`).\n\n",
            "## The map\n", *section_lines(self.readme, the_map), "\n",
            "## In this pack\n\n", header, "\n", "|" + "---|" * (header.count("|") - 1), "\n",
            "\n".join(rows), "\n\n",
            "## Reading\n\n", "\n".join(reading), "\n",
        ])
        return Page("index.md", squeeze(rewritten(text, self.names)), self.project, title)

    def teaching_section(self, path: str, pattern: str, what: str, after: str = "",
                         before: str = "") -> Page:
        heading = find_heading(self.teaching, pattern, what)
        text = (f"# {heading.text}\n" + before + "".join(section_lines(self.teaching, heading))
                + after)
        return Page(path, squeeze(text), self.project, heading.text)

    def rubrics(self) -> List[str]:
        """The examples that have a rubric (tools/grading/rubrics)."""
        return [name for name in self.names
                if (self.project / "tools" / "grading" / "rubrics" / f"{name}.json").is_file()]

    def grading_page(self) -> Page:
        """How to grade a class, from TEACHING.md, and the rubrics, which
        this pack holds, each a link."""
        rubrics = self.rubrics()
        after = ""
        if rubrics:
            links = "\n".join(f"- [`{name}`](rubrics/{name}.json)" for name in rubrics)
            after = ("\n## The rubrics in this pack\n\n"
                     "The rubric of each example, `tools/grading/rubrics/<example>.json` in "
                     "the checkout, is also in this pack's folder `rubrics/`, to read and to "
                     "edit: a copy edited here is given to grading with `--rubric FILE`.\n\n"
                     + links + "\n")
        before = ("\nGrading runs in a checkout of the project, with the tools that its "
                  "README names: the commands below are run from its top folder, not from "
                  "this pack.\n")
        return self.teaching_section("grading.md", "grading a class", "Grading a class", after,
                                     before)

    # Links -----------------------------------------------------------------

    def target(self, pack: Pack, page: Page, destination: str,
               anchors: Dict[str, Set[str]]) -> Optional[Tuple[str, str]]:
        """Where a link of a page leads in the pack, as a page or file and an
        anchor, or None if the pack does not hold it."""
        path, _, anchor = destination.partition("#")
        anchor = unquote(anchor)

        def at(to: str) -> Optional[Tuple[str, str]]:
            if anchor == "" or anchor in anchors.get(to, set()):
                return to, anchor
            return None

        if re.match(r"^[a-z][a-z0-9+.-]*:", path, re.IGNORECASE) or path.startswith("/"):
            return None
        if path == "":
            return at(page.path) or (at(page.handout) if page.handout else None)
        in_pack = posixpath.normpath(posixpath.join(posixpath.dirname(page.path), unquote(path)))
        if in_pack in anchors:
            return at(in_pack)
        if in_pack in pack.files:
            return in_pack, ""
        file = (page.source_dir / unquote(path)).resolve()
        try:
            from_root = file.relative_to(self.project.resolve()).as_posix()
        except ValueError:
            return None
        top = {
            "README.md": {"which-relationship-is-which": "relationships.md",
                          "from-c-to-uml": "uml.md"},
            "TEACHING.md": {"a-lesson-plan": "lesson-plan.md", "the-lab": "lesson-plan.md",
                            "undo-without-git": "lesson-plan.md",
                            "grading-a-class": "grading.md"},
            "EXERCISES.md": {},
        }
        if from_root in top:
            page_of = top[from_root].get(anchor)
            if page_of and page_of in anchors:
                return page_of, "" if anchor == posixpath.splitext(page_of)[0] else \
                    (anchor if anchor in anchors[page_of] else "")
            if from_root == "EXERCISES.md":
                return at("exercises.md") or ("exercises.md", "")
            return at("index.md") or ("index.md", "")
        if from_root == "LICENSE":
            return "LICENSE.txt", ""
        first, _, rest = from_root.partition("/")
        if first in self.names:
            if rest in ("README.md", ""):
                return at(f"{first}/handout.md")
            code = f"{first}/code/{rest}"
            if code in pack.files:
                return code, ""
            inside = sorted(f for f in pack.files if f.startswith(code + "/"))
            if inside:
                return inside[0], ""
        return None

    def linked(self, pack: Pack, page: Page, extension: str, anchors) -> str:
        """The page's Markdown with each link made relative within the pack,
        to the Markdown pages (.md) or to the HTML pages (.html), and each
        link to what the pack does not hold made its text."""
        text = page.markdown
        document = markdown.read(text)
        pieces, at = [], 0
        for link in document.links:
            if link.start is None or link.start < at:
                continue  # an autolink, or an image inside a link already written
            raw = text[link.start:link.end]
            found = self.target(pack, page, link.destination, anchors)
            if found is None:
                if raw.startswith("<"):
                    written = link.destination
                else:
                    label_end = raw.rfind("](")
                    written = raw[2 if link.image else 1:label_end]
            else:
                to, anchor = found
                if to.endswith(".md"):
                    to = to[:-3] + extension
                destination = "" if found[0] == page.path else posixpath.relpath(
                    to, posixpath.dirname(page.path) or ".")
                if anchor:
                    destination += "#" + quote(anchor)
                label_end = raw.rfind("](")
                label = raw[:label_end + 1] if not raw.startswith("<") else f"[{link.destination}]"
                written = f"{label}({quote(destination, safe='/#.-_~%')})"
            pieces += [text[at:link.start], written]
            at = link.end
        pieces.append(text[at:])
        return "".join(pieces)

    def footer(self, page: Page) -> str:
        up = "../" * page.path.count("/")
        return (f"{self.copyright}. Under the {self.licence_name}: see "
                f"[LICENSE.txt]({up}LICENSE.txt).\n")

    def html_page(self, pack: Pack, page: Page, body_markdown: str) -> str:
        up = "../" * page.path.count("/")
        body = markdown.render_html(body_markdown)

        def sized(found):
            width = pack.widths.get(found.group(1))
            return f'{found.group(0)} width="{width}"' if width else found.group(0)

        body = re.sub(r'<img src="([^"/]+\.png)"', sized, body)
        notice = markdown.render_html(self.footer(page), heading_ids=False)
        script = ""
        if page.path.endswith("/objects.md"):
            script = f'<script src="{up}steps.js"></script>\n'
        return ("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                f"<title>{html.escape(page.title)}</title>\n"
                f"<link rel=\"stylesheet\" href=\"{up}style.css\">\n</head>\n<body>\n"
                f"<main class=\"page\">\n{body}</main>\n"
                f"<footer class=\"page\">\n{notice}</footer>\n"
                f"{script}</body>\n</html>\n")

    def write_pages(self, pack: Pack) -> None:
        anchors = {page.path: {h.anchor for h in markdown.read(page.markdown).headings}
                   for page in pack.pages}
        for page in pack.pages:
            for extension, writer in ((".md", None), (".html", True)):
                body = self.linked(pack, page, extension, anchors)
                target = pack.root / (page.path[:-3] + extension)
                target.parent.mkdir(parents=True, exist_ok=True)
                if writer:
                    target.write_text(self.html_page(pack, page, body), encoding="utf-8")
                else:
                    target.write_text(f"{body}\n---\n\n{self.footer(page)}", encoding="utf-8")

    # The packs -------------------------------------------------------------

    def write(self) -> List[Pack]:
        packs = []
        for kind in (STUDENTS, TEACHERS):
            root = self.out / kind
            if root.exists():
                shutil.rmtree(root)
            root.mkdir(parents=True)
            packs.append(Pack(kind, root))
        diagrams = self.render_diagrams(packs)
        written_kits = self.write_kits() if self.kits else {}
        render = self.objects_renderer() if any(self.recording(n) for n in self.names) else None
        for pack in packs:
            pack.add_file("LICENSE.txt", self.licence.encode("utf-8"))
            pack.add_file("style.css", STYLE.read_bytes())
            pack.add_file("steps.js", (PAGES_DIR / "steps.js").read_bytes())
            for example in self.examples:
                shown = diagrams.get(example.name, {})
                if pack.kind == TEACHERS or not example.your_turn:
                    pack.copy_folder(self.project / example.name, f"{example.name}/code")
                    pack.add_file(f"{example.name}/code/LICENSE", self.licence.encode("utf-8"))
                handout, answers = self.handout_and_answers(pack, example, shown)
                pack.pages.append(handout)
                if example.your_turn:
                    pack.pages.append(self.assignment(pack, example))
                if example.name in written_kits:
                    kit = written_kits[example.name]
                    for file in sorted(kit.rglob("*")):
                        if file.is_file():
                            pack.add_file(f"{example.name}/check/"
                                          f"{file.relative_to(kit).as_posix()}", file.read_bytes())
                    pack.pages.append(self.kit_page(example))
                if self.recording(example.name):
                    pack.pages.append(self.objects(pack, example, render))
                if pack.kind == TEACHERS:
                    pack.pages.append(answers)
            pack.pages.append(self.guide_page("exercises", "How the exercises work"))
            pack.pages.append(self.guide_page("install", "Install"))
            pack.pages.append(self.top_section("relationships.md", "Which relationship is which"))
            pack.pages.append(self.top_section("uml.md", "From C++ to UML"))
            if pack.kind == TEACHERS:
                pack.pages.append(self.teaching_section("lesson-plan.md", "a lesson plan",
                                                        "A lesson plan"))
                pack.pages.append(self.grading_page())
                for name in self.rubrics():
                    pack.add_file(f"rubrics/{name}.json", (self.project / "tools" / "grading" /
                                                           "rubrics" / f"{name}.json").read_bytes())
                if self.quiz:
                    pack.add_file(QUIZ_FILE, self.quiz.read_bytes())
                    pack.pages.append(self.teaching_section("quiz.md", "the quiz", "The quiz"))
            pack.pages.append(self.index(pack))
            self.write_pages(pack)
            zip_folder(pack.root)
        return packs

    def objects_renderer(self):
        """The objects recorder's renderer, tools/objects/render.py, as a
        module, found as its own tests find it."""
        folder = str(Path(__file__).resolve().parents[1] / "objects")
        if folder not in sys.path:
            sys.path.insert(0, folder)
        import render  # pylint: disable=import-outside-toplevel
        return render


def zip_folder(folder: Path) -> Path:
    """The folder zipped beside it, its files under the folder's name."""
    target = folder.with_suffix(".zip")
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
        for file in sorted(folder.rglob("*")):
            if file.is_file():
                archive.write(file, f"{folder.name}/{file.relative_to(folder).as_posix()}")
    return target


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m office.course",
                                     description="Writes the students' and the teachers' course "
                                                 "packs.")
    parser.add_argument("--settings", required=True, type=Path)
    args = parser.parse_args(argv)
    settings = json.loads(args.settings.read_text(encoding="utf-8"))
    try:
        packs = Writer(settings).write()
    except (CourseError, EditError, markdown.CmarkError, examples.ExamplesError) as error:
        print(f"course pack: {error}", file=sys.stderr)
        return 1
    for pack in packs:
        files = [f for f in pack.root.rglob("*") if f.is_file()]
        size = pack.root.with_suffix(".zip").stat().st_size
        print(f"course pack: {pack.kind}: {len(files)} files in {pack.root}, "
              f"{pack.root.with_suffix('.zip').name} {size} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
