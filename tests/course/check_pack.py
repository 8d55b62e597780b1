"""Checks the two course packs as files, after copying them to a fresh
folder, so that nothing in them can lean on where they were written.

    python3 check_pack.py --settings FILE

The settings file is the pack writer's (office.course). It fails, naming
the pack, the page and what is wrong, when:
- a page or folder that the pack must hold is missing (a Your-turn
  example's check kit, where the packs have them; in the teachers' pack,
  each example's rubric, as tools/grading/rubrics has it, and the quiz
  file, as office.quiz wrote it, where the build makes one), or one that it
  must not hold is there (the answers, the rubrics, the quiz, or a Your-turn
  example's code, in the students' pack); a zip does not hold exactly its
  folder's files;
- a link, image or stylesheet of a page, Markdown or HTML, is not relative,
  leads outside the pack or to nothing, or to an anchor that its page does
  not have; a link of a README to a page the pack holds is lost (made text),
  or, to the map, TEACHING.md or the exercise guide, leads elsewhere than
  to the index or the pack's exercise guide;
- a heading of an HTML page has no id; a page has no licence notice;
- a page keeps a marker comment, a Mermaid block, or an answer's <details>;
  a handout keeps a line of an answer, or states an exercise's outcome; a
  page of the students' pack states one before the exercise, or a
  Your-turn outcome before its section; a page of the students' pack tells
  of the checkout (its presets, mine/, git, its top folder), or sends the
  student to an answer;
- a file of the students' pack is a Your-turn example's finished code;
- an SVG holds <foreignObject>, or lacks xml:space="preserve" (librsvg
  then drops the space that starts each word after the first);
- an example's code/ folder holds its README, or no CMakeLists.txt.
"""

import argparse
import json
import posixpath
import re
import shutil
import sys
import tempfile
import zipfile
from pathlib import Path
from urllib.parse import unquote

from office import examples, markdown
from office.course import QUIZ_FILE

# What a page of the students' pack must not say: it tells of a checkout
# that the pack has not.
CHECKOUT_WORDS = [r"--preset", r"\bmine/", r"\bgit (checkout|clone|diff)\b",
                  r"repository's top folder", r"project's top folder"]

# The page of a pack that a link to a page of the checkout's top, without an
# anchor, leads to: the map and the teachers' page to the index, the
# exercise guide to the pack's own.
# What sends a student to an answer, which no page of the students' pack
# holds (a space is any white space, a line break too).
ANSWER_WORDS = [r"open the answer", r"how the tests check every answer"]

TOP_PAGES = {"README.md": "index.md", "TEACHING.md": "index.md", "EXERCISES.md": "exercises.md"}


class Checker:
    def __init__(self, settings):
        self.project = Path(settings["project"])
        self.kits = bool(settings.get("kits"))
        self.quiz = Path(settings["quiz"]) if settings.get("quiz") else None
        self.examples = examples.load(self.project)
        self.names = [example.name for example in self.examples]
        self.documents = {name: markdown.read_file(self.project / name / "README.md")
                          for name in self.names}
        self.failures = []
        self.counts = {"pages": 0, "links": 0, "svgs": 0, "outcomes": 0}

    def fail(self, where, message):
        self.failures.append(f"{where}: {message}")

    # Each pack ------------------------------------------------------------

    def check(self, kind: str, root: Path) -> None:
        self.kind, self.root = kind, root
        files = {path.relative_to(root).as_posix() for path in root.rglob("*") if path.is_file()}
        self.files = files
        self.required(files)
        html_ids = {}
        for path in sorted(f for f in files if f.endswith(".html")):
            text = (root / path).read_text(encoding="utf-8")
            html_ids[path] = set(re.findall(r'\sid="([^"]*)"', text))
        self.ids = html_ids
        for path in sorted(f for f in files if f.endswith(".html")):
            self.check_html(path, (root / path).read_text(encoding="utf-8"))
        for path in sorted(f for f in files if f.endswith(".md")):
            self.check_markdown(path, (root / path).read_text(encoding="utf-8"))
        for path in sorted(f for f in files if f.endswith(".svg")):
            self.check_svg(path, (root / path).read_text(encoding="utf-8"))
        for example in self.examples:
            self.check_example(example)
        self.no_file_unshown(files)
        if kind == "students":
            self.no_outcome_elsewhere(files)

    def no_outcome_elsewhere(self, files):
        """No page of the students' pack but the handouts, which the check
        of each example reads, states an exercise's outcome: those pages
        stand without the exercises, and may be read before them. A page of
        an example's folder (its assignment, its objects, its check kit's)
        is read after the examples that come before it in the map, whose
        exercises it may then speak of; a page at the pack's top may be read
        before any."""
        order = {name: index for index, name in enumerate(self.names)}
        outcomes = [(name, exercise.heading, outcome)
                    for name, document in self.documents.items()
                    for exercise in document.exercises for outcome in exercise.outcomes]
        for path in sorted(f for f in files if f.endswith(".md")
                           and not f.endswith("/handout.md")):
            folded = markdown.fold_for_search((self.root / path).read_text(encoding="utf-8"))[0]
            read_after = order.get(path.split("/", 1)[0], 0) if "/" in path else 0
            for name, heading, outcome in outcomes:
                if order[name] < read_after:
                    continue
                if markdown.fold_for_search(outcome)[0] in folded:
                    self.fail(self.where(path), f"states \"{outcome}\", the outcome of "
                              f"{name}'s exercise \"{heading}\", which it does not hold")

    def no_file_unshown(self, files):
        """Every diagram and picture of the pack is shown by one of its
        pages: one that no page shows, such as an answer's diagram, is
        there by mistake."""
        shown = set()
        for path in (f for f in files if f.endswith(".html")):
            text = (self.root / path).read_text(encoding="utf-8")
            for destination in re.findall(r'\s(?:href|src)="([^"#]*)', text):
                shown.add(posixpath.normpath(posixpath.join(posixpath.dirname(path),
                                                            unquote(destination))))
        for path in sorted(f for f in files if f.endswith((".svg", ".png"))):
            if path not in shown:
                self.fail(self.where(path), "is in the pack, but no page shows it")

    def where(self, path):
        return f"{self.kind}/{path}"

    def required(self, files):
        must = ["index.html", "index.md", "relationships.html", "uml.html", "exercises.html",
                "install.html", "LICENSE.txt", "style.css"]
        for example in self.examples:
            name = example.name
            must += [f"{name}/handout.html", f"{name}/handout.md"]
            has_code = self.kind == "teachers" or not example.your_turn
            code = f"{name}/code/CMakeLists.txt"
            if has_code:
                must.append(code)
            elif code in files or any(f.startswith(f"{name}/code/") for f in files):
                self.fail(self.where(f"{name}/code/"), "is in the students' pack: it is the "
                          "finished code of the Your-turn exercise")
            if example.your_turn:
                must += [f"{name}/assignment.html", f"{name}/start/CMakeLists.txt"]
                if self.kits:
                    must += [f"{name}/check/README.html", f"{name}/check/check.py",
                             f"{name}/check/reference.json"]
            rubric = self.project / "tools" / "grading" / "rubrics" / f"{name}.json"
            if self.kind == "teachers" and rubric.is_file():
                held = self.root / "rubrics" / f"{name}.json"
                if not held.is_file() or held.read_bytes() != rubric.read_bytes():
                    self.fail(self.where(f"rubrics/{name}.json"), "is not the rubric of "
                              f"{name}, tools/grading/rubrics/{name}.json")
            elif f"rubrics/{name}.json" in files:
                self.fail(self.where(f"rubrics/{name}.json"), "is in the students' pack")
            if self.kind == "teachers":
                must.append(f"{name}/answers.html")
            elif any(f.startswith(f"{name}/answers") for f in files):
                self.fail(self.where(f"{name}/answers.html"), "is in the students' pack")
            if f"{name}/code/README.md" in files:
                self.fail(self.where(f"{name}/code/README.md"),
                          "is in the pack: the code is handed out without its README")
        if self.kind == "teachers":
            must += ["lesson-plan.html", "grading.html"]
            held = self.root / QUIZ_FILE
            if self.quiz and (not held.is_file() or held.read_bytes() != self.quiz.read_bytes()):
                self.fail(self.where(QUIZ_FILE), f"is not the quiz that was written, {self.quiz}")
            if self.quiz:
                must.append("quiz.html")
        elif any(f.startswith(posixpath.dirname(QUIZ_FILE) + "/") for f in files):
            self.fail(self.where(QUIZ_FILE), "is in the students' pack")
        for path in must:
            if path not in files:
                self.fail(self.where(path), "is missing")
        archive = self.root.with_suffix(".zip")
        if not archive.is_file():
            self.fail(self.where(""), f"has no zip {archive.name} beside it")
        else:
            with zipfile.ZipFile(archive) as opened:
                held = {name.split("/", 1)[1] for name in opened.namelist() if "/" in name
                        and not name.endswith("/")}
            if held != files:
                self.fail(archive.name, "does not hold exactly the files of its folder: "
                          f"{len(held - files)} more, {len(files - held)} fewer")

    # Links ----------------------------------------------------------------

    def check_link(self, page, destination, markdown_page):
        self.counts["links"] += 1
        where = self.where(page)
        if re.match(r"^[a-z][a-z0-9+.-]*:", destination, re.IGNORECASE) \
                or destination.startswith("/"):
            self.fail(where, f"the link {destination} is not relative")
            return
        path, _, anchor = destination.partition("#")
        path, anchor = unquote(path), unquote(anchor)
        target = page if path == "" else \
            Path(page).parent.joinpath(path).as_posix()
        resolved = (self.root / target).resolve()
        try:
            inside = resolved.relative_to(self.root.resolve()).as_posix()
        except ValueError:
            self.fail(where, f"the link {destination} leads outside the pack")
            return
        if not resolved.is_file():
            self.fail(where, f"the link {destination} leads to no file")
            return
        if anchor:
            html = re.sub(r"\.md$", ".html", inside)
            if not html.endswith(".html"):
                self.fail(where, f"the link {destination} has an anchor into a file that is "
                          "not a page")
            elif anchor not in self.ids.get(html, set()):
                self.fail(where, f"the link {destination} leads to no heading \"{anchor}\" of "
                          f"{inside}")

    def check_html(self, path, text):
        self.counts["pages"] += 1
        for destination in re.findall(r'\s(?:href|src)="([^"]*)"', text):
            self.check_link(path, destination.replace("&amp;", "&"), False)
        for level, attributes, inner in re.findall(r"<h([1-6])([^>]*)>(.*?)</h\1>", text, re.S):
            if 'id="' not in attributes:
                self.fail(self.where(path), f"the heading \"{re.sub('<[^>]+>', '', inner)}\" "
                          "has no id, so no link can jump to it")
        footer = re.search(r"<footer[\s\S]*</footer>", text)
        if not footer or not re.search(r"licen[cs]e", footer.group(0), re.I) \
                or "LICENSE.txt" not in footer.group(0):
            self.fail(self.where(path), "has no licence notice, with a link to LICENSE.txt, "
                      "at its foot")
        self.check_words(path, text)

    def check_markdown(self, path, text):
        document = markdown.read(text)
        for link in document.links:
            self.check_link(path, link.destination, True)
        last = [line for line in text.splitlines() if line.strip()][-1:]
        if not last or not re.search(r"licen[cs]e", last[0], re.I) \
                or not re.search(r"\]\((\.\./)*LICENSE\.txt\)", last[0]):
            self.fail(self.where(path), "has no licence notice, with a link to LICENSE.txt, "
                      "at its foot")
        if any(block.info == "mermaid" for block in document.code_blocks):
            self.fail(self.where(path), "keeps a Mermaid block")
        self.check_words(path, text)

    def check_words(self, path, text):
        """What no page of a pack says, and what no page of the students'
        pack says."""
        where = self.where(path)
        if "<!--" in text.replace("<!-- Generated", ""):
            self.fail(where, "keeps a comment, which a marker would be")
        if re.search(r"<summary>\s*Answer\s*</summary>", text):
            self.fail(where, "keeps the <details> of an answer")
        if self.kind != "students":
            return
        for pattern in CHECKOUT_WORDS:
            found = re.search(pattern, text)
            if found:
                line = text[:found.start()].count("\n") + 1
                self.fail(where, f"line {line}: says \"{found.group(0)}\", which only a checkout "
                          "has")
        for pattern in ANSWER_WORDS:
            found = re.search(pattern.replace(" ", r"\s+"), text)
            if found:
                line = text[:found.start()].count("\n") + 1
                self.fail(where, f"line {line}: says \"{found.group(0)}\", but the students' "
                          "pack holds no answer")

    def check_svg(self, path, text):
        self.counts["svgs"] += 1
        where = self.where(path)
        if "<foreignObject" in text:
            self.fail(where, "holds its text in <foreignObject>, which librsvg and most slide "
                      "programs do not draw")
        root = re.search(r"<svg\b[^>]*>", text)
        if "/objects/" not in path and (not root or 'xml:space="preserve"' not in root.group(0)):
            self.fail(where, "has no xml:space=\"preserve\", so librsvg drops the space that "
                      "starts each word after the first")

    # What each example's pages hold --------------------------------------

    def check_example(self, example):
        name = example.name
        document = self.documents[name]
        handout_path = self.root / name / "handout.md"
        if not handout_path.is_file():
            return
        handout = handout_path.read_text(encoding="utf-8")
        folded, _ = markdown.fold_for_search(handout)
        shown = {line.strip() for line in handout.splitlines()}
        # No line of prose of an answer, and no outcome at all.
        in_blocks = {n for block in document.code_blocks
                     for n in range(block.line, block.end_line + 1)}
        for exercise in document.exercises:
            body = [document.lines[n - 1]
                    for n in range(exercise.details_line, exercise.details_end_line + 1)
                    if n not in in_blocks]
            left = next((line.strip() for line in body
                         if len(line.strip()) >= 30 and not line.lstrip().startswith("<")
                         and line.strip() in shown), None)
            if left:
                self.fail(self.where(f"{name}/handout.md"),
                          f"the answer to \"{exercise.heading}\" is left in: \"{left}\"")
            for outcome in exercise.outcomes:
                self.counts["outcomes"] += 1
                if markdown.fold_for_search(outcome)[0] in folded:
                    self.fail(self.where(f"{name}/handout.md"),
                              f"states the outcome \"{outcome}\" of the exercise "
                              f"\"{exercise.heading}\"; a handout holds no answer")
        if document.your_turn and self.kind == "students":
            for path in (f"{name}/handout.md", f"{name}/assignment.md"):
                if not (self.root / path).is_file():
                    continue
                page = markdown.fold_for_search((self.root / path).read_text(encoding="utf-8"))[0]
                for outcome in document.your_turn.outcomes:
                    if markdown.fold_for_search(outcome)[0] in page:
                        self.fail(self.where(path), f"states \"{outcome}\", which gives the "
                                  "Your-turn code away")
        self.details_kept(example, document, handout)
        self.links_kept(example, document, handout)
        if self.kind == "students" and example.your_turn:
            self.no_finished_code(example)

    def details_kept(self, example, document, handout):
        """The handout keeps the README's <details> sections that are no
        answer (the Your-turn section's hints, which the assignment keeps),
        and no line of an answer's: as many <details> as those, each with a
        summary that is no answer's."""
        hidden = [(e.details_line, e.details_end_line) for e in document.exercises]
        if document.your_turn:
            hidden.append((document.your_turn.line, document.your_turn.end_line))
            if document.your_turn.after_line:
                hidden.append((document.your_turn.after_line, document.your_turn.after_end_line))
        wanted = sum(1 for number, line in enumerate(document.lines, 1)
                     if line.strip() == "<details>"
                     and not any(start <= number <= end for start, end in hidden))
        lines = [line.strip() for line in handout.splitlines()]
        found = [i for i, line in enumerate(lines) if line == "<details>"]
        where = self.where(f"{example.name}/handout.md")
        if len(found) != wanted:
            self.fail(where, f"holds {len(found)} <details> lines where its README has {wanted} "
                      "outside its answers: an answer's <details> is kept")
        for i in found:
            summary = next((line for line in lines[i + 1:] if line), "")
            if not summary.startswith("<summary>") or "Answer" in summary:
                self.fail(where, f"line {i + 1}: a <details> whose summary is \"{summary}\", "
                          "an answer's or none")

    def links_kept(self, example, document, handout):
        """Each link of the README to something the pack holds is still a
        link in the handout: a page, a heading of one, a file of the code."""
        page = markdown.read(handout)
        labels = {}
        for link in page.links:
            if link.start is not None:
                raw = handout[link.start:link.end]
                labels.setdefault(raw[:raw.rfind("](") + 1], []).append(link.destination)
        # The sections a handout leaves out, or says in its own words: the
        # answers, the Your-turn section and the one after it, and how to
        # watch the objects.
        hidden = [(e.details_line, e.details_end_line) for e in document.exercises]
        hidden += [(h.line, h.end_line) for h in document.headings
                   if h.level == 2 and h.text.lower() == "watch the objects"]
        if document.your_turn:
            hidden.append((document.your_turn.line, document.your_turn.end_line))
            if document.your_turn.after_line:
                hidden.append((document.your_turn.after_line, document.your_turn.after_end_line))
        # The headings of the section after the Your-turn one, which only the
        # teachers' pack holds, in its answers.
        after = set()
        if document.your_turn and document.your_turn.after_line:
            after = {h.anchor for h in document.headings
                     if document.your_turn.after_line <= h.line <= document.your_turn.after_end_line}
        for link in document.links:
            if link.start is None or link.image or \
                    any(start <= link.line <= end for start, end in hidden):
                continue
            destination = link.destination
            path, _, anchor = destination.partition("#")
            if not path and anchor in after and self.kind == "students":
                continue
            if re.match(r"^[a-z][a-z0-9+.-]*:", path, re.IGNORECASE) or path.startswith("/"):
                continue  # a link out of the pack is made text on purpose
            file = (self.project / example.name / unquote(path)).resolve() if path else None
            if file is not None:
                try:
                    from_root = file.relative_to(self.project.resolve()).as_posix()
                except ValueError:
                    continue
                first = from_root.split("/", 1)[0]
                kept = from_root in ("README.md", "TEACHING.md", "EXERCISES.md", "LICENSE") or \
                    (first in self.names and (from_root.endswith("README.md") or
                                              self.kind == "teachers" or
                                              not examples.by_name(first, self.project).your_turn))
                if not kept or not file.exists():
                    continue
            raw = document.text[link.start:link.end]
            label = raw[:raw.rfind("](") + 1]
            if label not in labels:
                self.fail(self.where(f"{example.name}/handout.md"),
                          f"line {link.line} of the README: the link {label}({destination}) is "
                          "lost: it leads to what the pack holds, but is not a link there")
            elif file is not None and from_root in TOP_PAGES and not anchor:
                # A link to a page of the checkout's top leads to the page
                # that stands for it in the pack.
                wanted = posixpath.relpath(TOP_PAGES[from_root], example.name)
                if wanted not in labels[label]:
                    self.fail(self.where(f"{example.name}/handout.md"),
                              f"line {link.line} of the README: the link {label}({destination}) "
                              f"leads to {' and '.join(labels[label])}, not to {wanted}")

    def no_finished_code(self, example):
        """No file of the pack is a source of the example's finished code,
        but for one that its counterpart has too, the same."""
        folder = self.project / example.name
        counterpart = self.project / (example.counterpart or example.name)
        finished = {}
        for path in folder.rglob("*"):
            relative = path.relative_to(folder).as_posix()
            if not path.is_file() or path.suffix not in (".cpp", ".h") or \
                    relative.startswith("build"):
                continue
            theirs = counterpart / relative
            if not (theirs.is_file() and theirs.read_bytes() == path.read_bytes()):
                finished[path.read_bytes()] = relative
        for path in sorted(self.root.rglob("*")):
            if path.is_file() and path.read_bytes() in finished:
                self.fail(self.where(path.relative_to(self.root).as_posix()),
                          f"is {example.name}'s finished {finished[path.read_bytes()]}, the "
                          "Your-turn exercise's answer")


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description="Checks the two course packs.")
    parser.add_argument("--settings", required=True, type=Path)
    args = parser.parse_args(argv)
    settings = json.loads(args.settings.read_text(encoding="utf-8"))
    checker = Checker(settings)
    with tempfile.TemporaryDirectory(prefix="course-packs-") as fresh:
        for kind in ("students", "teachers"):
            source = Path(settings["out"]) / kind
            if not source.is_dir():
                checker.fail(kind, f"{source} is missing")
                continue
            shutil.copytree(source, Path(fresh) / kind)
            if source.with_suffix(".zip").is_file():
                shutil.copy(source.with_suffix(".zip"), Path(fresh) / f"{kind}.zip")
            checker.check(kind, Path(fresh) / kind)
    if checker.failures:
        print("\n".join(checker.failures), file=sys.stderr)
        return 1
    counts = checker.counts
    print(f"course packs {settings['out']}, copied to a fresh folder: {counts['pages']} pages, "
          f"{counts['links']} links, {counts['svgs']} SVGs and {counts['outcomes']} outcomes "
          "checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
