"""The one Markdown reader: a README read as the web host reads it.

Every tool that reads the project's Markdown reads it here: the README
checks, the handouts, the exercise runner, the course pack, the objects
checks. The text goes through the ``cmark-gfm`` command, with the web
host's extensions (tables, strikethrough, autolinks, the tag filter, task
lists) and footnotes, and its XML syntax tree, with the source position of
each node, is read with xml.etree. One process runs for each text read.

    read(text, path=None) -> Document    bad Markdown or markers never raise:
                                         they go in Document.errors
    read_file(path) -> Document          the file's text, read as UTF-8
    anchor_of(text) -> str               the anchor the web host gives a
                                         heading's plain text, before any
                                         "-1", "-2" for a repeated one
    unique_anchors(texts) -> [str]       those of a page's headings, with
                                         "-1", "-2"
    fold_for_search(text) -> (folded, sources)
    line_of_phrase(text, phrase) -> int  where a phrase first stands, as a
                                         reader sees it; 0 if nowhere
    render_html(text) -> str             cmark-gfm's HTML, the same
                                         extensions, with each heading's id

A Document has:

    text, lines          the text, and its lines (each with its line end);
                         every line number here counts from 1
    path                 as given, or None
    headings             Heading(level, text, anchor, line, end_line): text
                         is the plain text (no marks, no raw HTML, no image);
                         anchor has "-1", "-2"... for the second, third... of
                         one anchor; end_line is the last line of its
                         section, which runs to the next heading of its level
                         or higher
    links                Link(destination, line, image, text, title, column,
                         start, end): in the order they stand, images too;
                         start and end are offsets into text (the "[" or "!["
                         and one past the ")"), None for a link without a
                         source position (an autolink of the extension)
    code_blocks          CodeBlock(info, contents, line, end_line, marker):
                         the fenced ones; info is the info string's first
                         word, contents every byte, the last line end
                         included, marker the text of the marker comment
                         right before it, or ""
    exact_output         the code block marked <!-- exact output -->, or None
    tables               Table(rows, row_lines, line): the header row first,
                         each cell as plain text
    footnotes            Footnote(label, line, end_line, reference_lines):
                         each footnote that is referred to, where it is
                         defined and where it is referred to
    exercises            Exercise (below), numbered from 1
    your_turn            YourTurn (below), or None
    marker_lines         every line of every marker comment
    errors               each "line N: ..."
    tree                 the root of the XML syntax tree (namespace removed;
                         footnotes are footnote_definition and
                         footnote_reference elements)
    heading(text_or_anchor)   the first heading of that text or anchor
    section(heading)          (line, end_line) of its section
    text_of(first, last)      those lines, as written
    offset(line, column)      where a source position stands in text

The markers, HTML comments that a rendered page does not show. None names
an exercise's outcome before its answer:

    <!-- exercise -->           opens an exercise, which runs to the next
                                heading or exercise
    <!-- replace: FILE -->      before a fenced code block, and
    <!-- with -->               before the next: one edit of FILE
    <details>                   the exercise's answer, hidden, up to
    <summary>Answer</summary>   </details>; inside it:
    <!-- answer: KIND -->       output, finding or leak: before a fenced code
                                block with the exact output or the finding's
                                name; no-compile: right before
    <!-- diagnostic: REGEX -->  a regular expression for the build's log
    <!-- outcome: TEXT -->      a phrase that would give the answer away
    <!-- exact output -->       before the fenced block of the program's
                                exact output

A marker is an HTML block of one comment: it stands on lines of its own,
and a blank line follows the <summary> line (without one, the web host reads
what follows as raw HTML, and so does the reader: the answer is not found).

An Exercise has number, kind, heading, anchor, line (of its marker),
heading_line, edits [Edit(file, before, after)], answer (for a finding or a
leak, trimmed), diagnostic, outcomes, outcome_lines, details_line (of
<details>), details_body_line (the first after its <summary>),
details_end_line (of </details>), answer_line (of its answer marker).

The Your-turn section, "## Your turn", keeps what would give its finished
code away for the section "## After your turn", which follows it: each
<!-- outcome: TEXT --> there is the Your-turn's. YourTurn has heading, line,
anchor, end_line, outcomes, outcome_lines, after_line and after_end_line (of
the "After your turn" section, 0 if there is none).

    python3 -m office.markdown FILE   prints what the reader found, as JSON
"""

import functools
import json
import os
import re
import shutil
import subprocess
import sys
import unicodedata
import xml.etree.ElementTree as ET
from dataclasses import asdict, dataclass, field
from pathlib import Path
from typing import Dict, List, Optional, Tuple

# The web host's extensions, footnotes among them.
EXTENSIONS = ("footnotes", "table", "strikethrough", "autolink", "tagfilter", "tasklist")
KINDS = ("output", "finding", "leak", "no-compile")
YOUR_TURN = "Your turn"
AFTER_YOUR_TURN = "After your turn"


class CmarkError(Exception):
    """The cmark-gfm command is missing, or failed: the text was not read."""


@dataclass
class Heading:
    level: int
    text: str
    anchor: str
    line: int
    end_line: int = 0


@dataclass
class Link:
    destination: str
    line: int
    image: bool = False
    text: str = ""
    title: str = ""
    column: int = 0
    start: Optional[int] = None
    end: Optional[int] = None


@dataclass
class CodeBlock:
    info: str
    contents: str
    line: int
    end_line: int
    marker: str = ""


@dataclass
class Table:
    rows: List[List[str]] = field(default_factory=list)
    row_lines: List[int] = field(default_factory=list)
    line: int = 0


@dataclass
class Footnote:
    label: str
    line: int
    end_line: int
    reference_lines: List[int] = field(default_factory=list)


@dataclass
class Edit:
    file: str
    before: str = ""
    after: str = ""


@dataclass
class Exercise:
    number: int
    kind: str = ""
    heading: str = ""
    anchor: str = ""
    line: int = 0
    heading_line: int = 0
    edits: List[Edit] = field(default_factory=list)
    answer: str = ""
    diagnostic: str = ""
    outcomes: List[str] = field(default_factory=list)
    outcome_lines: List[int] = field(default_factory=list)
    details_line: int = 0
    details_body_line: int = 0
    details_end_line: int = 0
    answer_line: int = 0


@dataclass
class YourTurn:
    heading: str
    line: int
    anchor: str
    end_line: int
    outcomes: List[str] = field(default_factory=list)
    outcome_lines: List[int] = field(default_factory=list)
    after_line: int = 0
    after_end_line: int = 0


@dataclass
class Document:
    text: str
    lines: List[str]
    path: Optional[str] = None
    headings: List[Heading] = field(default_factory=list)
    links: List[Link] = field(default_factory=list)
    code_blocks: List[CodeBlock] = field(default_factory=list)
    exact_output: Optional[CodeBlock] = None
    tables: List[Table] = field(default_factory=list)
    footnotes: List[Footnote] = field(default_factory=list)
    exercises: List[Exercise] = field(default_factory=list)
    your_turn: Optional[YourTurn] = None
    marker_lines: List[int] = field(default_factory=list)
    errors: List[str] = field(default_factory=list)
    tree: Optional[ET.Element] = field(default=None, repr=False)

    def __post_init__(self):
        # Where each line starts in text.
        self._starts = [0]
        for line in self.lines:
            self._starts.append(self._starts[-1] + len(line))

    def heading(self, text_or_anchor: str) -> Optional[Heading]:
        """The first heading with this plain text or this anchor."""
        for heading in self.headings:
            if text_or_anchor in (heading.text, heading.anchor):
                return heading
        return None

    def section(self, heading: Heading) -> Tuple[int, int]:
        """The lines of a heading's section: its own line to the line
        before the next heading of its level or higher, or the last."""
        return heading.line, heading.end_line

    def text_of(self, first: int, last: int) -> str:
        """Lines first to last, as they are written."""
        return "".join(self.lines[max(first, 1) - 1:last])

    def offset(self, line: int, column: int) -> int:
        """The offset in text of a source position: a line, and a column
        that counts bytes of UTF-8 from 1, as cmark-gfm gives them."""
        if not 0 < line <= len(self.lines):
            return len(self.text) if line > 0 else 0
        prefix = self.lines[line - 1].encode("utf-8")[:max(column - 1, 0)]
        return self._starts[line - 1] + len(prefix.decode("utf-8", "ignore"))


def split_lines(text: str) -> List[str]:
    """The lines of a text, each with its line end; a line ends at LF only,
    as cmark-gfm counts them (a CR before it stays in the line)."""
    return re.findall(r"[^\n]*\n|[^\n]+$", text)


def cmark_command() -> str:
    """The cmark-gfm command: $OFFICE_CMARK_GFM, or the one on PATH."""
    command = os.environ.get("OFFICE_CMARK_GFM") or shutil.which("cmark-gfm")
    if not command:
        raise CmarkError("the cmark-gfm command was not found; install it (Debian, Ubuntu: "
                         "sudo apt-get install cmark-gfm), or name it in $OFFICE_CMARK_GFM")
    return command


def run_cmark(text: str, options: List[str]) -> str:
    extensions = [word for name in EXTENSIONS for word in ("-e", name)]
    # Control characters would make the XML unreadable; a reader sees none.
    safe = re.sub(r"[\x00-\x08\x0b\x0c\x0e-\x1f]", "\ufffd", text)
    try:
        done = subprocess.run([cmark_command(), *options, *extensions], input=safe.encode("utf-8"),
                              capture_output=True, check=False)
    except OSError as error:
        raise CmarkError(f"cmark-gfm cannot be run: {error.strerror}") from error
    if done.returncode != 0:
        message = done.stderr.decode("utf-8", "replace").strip().splitlines()
        raise CmarkError("cmark-gfm failed" + (f": {message[0]}" if message else "")
                         + "; it needs the extensions " + ", ".join(EXTENSIONS))
    return done.stdout.decode("utf-8", "replace")


def parse_tree(text: str) -> ET.Element:
    """cmark-gfm's XML syntax tree of a text, with source positions."""
    xml = run_cmark(text, ["--to", "xml", "--sourcepos"])
    xml = xml.replace(' xmlns="http://commonmark.org/xml/1.0"', "", 1)
    # This cmark-gfm writes footnotes as "<<unknown>", which no XML parser
    # reads: a definition is a child of the document, a reference an inline.
    xml = re.sub(r"<(/?)<unknown>", r"<\1unknown", xml)
    root = ET.fromstring(xml)
    for child in root.iter():
        for grandchild in child:
            if grandchild.tag == "unknown":
                grandchild.tag = ("footnote_definition" if child is root
                                  else "footnote_reference")
    return root


def position(node: ET.Element) -> Optional[Tuple[int, int, int, int]]:
    found = re.fullmatch(r"(\d+):(\d+)-(\d+):(\d+)", node.get("sourcepos", ""))
    return tuple(int(group) for group in found.groups()) if found else None


# Nodes whose text a reader does not see in a heading or a cell.
UNSEEN = {"html_inline", "image", "footnote_reference"}


def plain_text(node: ET.Element) -> str:
    """A node's text as a reader sees it: its text and inline code at any
    depth, a space for a line break; no marks, no raw HTML, no image."""
    parts = []
    for child in node:
        if child.tag in ("text", "code"):
            parts.append(child.text or "")
        elif child.tag in ("softbreak", "linebreak"):
            parts.append(" ")
        elif child.tag not in UNSEEN:
            parts.append(plain_text(child))
    return "".join(parts)


def anchor_of(text: str) -> str:
    """The anchor the web host makes of a heading's plain text, before any
    suffix for a repeated one: lower case; letters, combining marks, decimal
    digits, connector punctuation (the underscore), hyphens and spaces
    kept, whatever their script, and each space made a hyphen; every other
    character (punctuation, symbols, other spaces) left out."""
    kept = []
    for character in text.lower():
        if character == " ":
            kept.append("-")
        elif character == "-":
            kept.append(character)
        else:
            category = unicodedata.category(character)
            if category[0] in "LM" or category in ("Nd", "Pc"):
                kept.append(character)
    return "".join(kept)


class Anchors:
    """Gives the headings of one page their anchors, in the page's order:
    the second of one anchor gets "-1", the third "-2"."""

    def __init__(self):
        self.seen: Dict[str, int] = {}

    def next(self, text: str) -> str:
        anchor = anchor_of(text)
        count = self.seen.get(anchor, 0)
        self.seen[anchor] = count + 1
        return anchor if count == 0 else f"{anchor}-{count}"


def unique_anchors(texts: List[str]) -> List[str]:
    """The anchors of headings of these plain texts, in this order, on one
    page (see Anchors)."""
    anchors = Anchors()
    return [anchors.next(text) for text in texts]


def fold_for_search(text: str) -> Tuple[str, List[int]]:
    """Text as a reader sees it, for looking for a phrase in it: lower case,
    without the back-ticks and asterisks of code and emphasis, each run of
    white space (line ends too) one space, none at either end. sources has,
    for each character of the result, the offset in text of the character
    it came from (for a space, the first of its run)."""
    folded: List[str] = []
    sources: List[int] = []
    space_at = -1
    for at, character in enumerate(text):
        if character in "`*":
            continue
        if character.isspace():
            if space_at < 0:
                space_at = at
            continue
        if space_at >= 0 and folded:
            folded.append(" ")
            sources.append(space_at)
        space_at = -1
        for lower in character.lower():
            folded.append(lower)
            sources.append(at)
    return "".join(folded), sources


# The marks that fold_for_search drops.
_MARKS = str.maketrans("", "", "`*")


@functools.lru_cache(maxsize=32)
def _folded(text: str) -> str:
    """fold_for_search's text alone, quickly: one text is searched for many
    phrases."""
    return re.sub(r"\s+", " ", text.translate(_MARKS)).strip().lower()


def line_of_phrase(text: str, phrase: str) -> int:
    """The line, from 1, where phrase first stands in text, both folded as
    fold_for_search folds them, so that case, line breaks and the marks of
    code and emphasis do not hide it; 0 if it stands nowhere."""
    wanted = _folded(phrase)
    at = _folded(text).find(wanted) if wanted else -1
    if at < 0:
        return 0
    # The first line whose end, folded with all before it, comes after the
    # phrase's start: each line's folded text comes after the folded text
    # of the lines before it and one space.
    lines = split_lines(text)
    low, high = 1, len(lines)
    while low < high:
        middle = (low + high) // 2
        if len(_folded("".join(lines[:middle]))) > at:
            high = middle
        else:
            low = middle + 1
    return low


def marker_of(node: Optional[ET.Element]) -> Optional[str]:
    """The text of a marker: an HTML block that is exactly one comment,
    what stands between "<!--" and "-->", trimmed; None for anything else."""
    if node is None or node.tag != "html_block":
        return None
    html = (node.text or "").strip()
    if not (html.startswith("<!--") and html.endswith("-->")) or len(html) < 7:
        return None
    inner = html[4:-3]
    if "-->" in inner:
        return None  # more than one comment, or a comment and more
    return inner.strip()


class Reader:
    """Collects what a document holds as its nodes come, in document order."""

    def __init__(self, document: Document, root: ET.Element):
        self.document = document
        self.parents = {child: parent for parent in root.iter() for child in parent}
        self.errors: List[Tuple[int, str]] = []
        self.anchors = Anchors()
        self.last_heading: Optional[Heading] = None
        self.in_after_your_turn = False
        self.your_turn_outcomes: List[Tuple[str, int]] = []
        self.footnotes: Dict[str, Footnote] = {}
        # The exercise being read, if one is open, and what it waits for.
        self.exercise: Optional[Exercise] = None
        self.edit_waiting = 0  # the line of a "replace" that has no "with" yet
        self.has_answer = False
        self.has_diagnostic = False
        self.old_form = False

    def error(self, line: int, message: str):
        self.errors.append((line, message))

    # Where things stand.

    def sibling(self, node: ET.Element, step: int) -> Optional[ET.Element]:
        parent = self.parents.get(node)
        if parent is None:
            return None
        children = list(parent)
        at = children.index(node) + step
        return children[at] if 0 <= at < len(children) else None

    def line_of(self, node: ET.Element) -> int:
        """A node's first line. cmark-gfm gives no position to some inlines
        (the links that the autolink extension makes of a bare address): for
        those, the line breaks are counted back to the nearest node before
        it, or around it, that has one."""
        breaks = 0
        while node is not None:
            place = position(node)
            if place:
                return place[0] + breaks
            if node.tag in ("softbreak", "linebreak"):
                breaks += 1
            before = self.sibling(node, -1)
            node = before if before is not None else self.parents.get(node)
        return 0

    def span(self, node: ET.Element) -> Tuple[int, int]:
        """The first and last line of a block. cmark-gfm gives an HTML block
        no reliable end, but its text has every line."""
        line = self.line_of(node)
        if node.tag == "html_block":
            return line, line + (node.text or "").strip("\n").count("\n")
        place = position(node)
        return line, place[2] if place else line

    def fenced(self, node: Optional[ET.Element]) -> Optional[CodeBlock]:
        """The fenced code block that a node is, or None."""
        if node is None or node.tag != "code_block":
            return None
        place = position(node)
        contents = node.text or ""
        lines = self.document.lines
        if not place or not 0 < place[0] <= len(lines):
            return None
        written = lines[place[0] - 1].encode("utf-8")[place[1] - 1:]
        written = written.decode("utf-8", "replace").rstrip("\r\n")
        # An indented block starts with its own first line, a fenced one
        # with its fence.
        if not re.match(r"`{3,}|~{3,}", written) or written == contents.split("\n", 1)[0]:
            return None
        info = (node.get("info") or "").split()
        return CodeBlock(info[0] if info else "", contents, place[0], place[2],
                         marker_of(self.sibling(node, -1)) or "")

    # The nodes, in document order.

    def walk(self, node: ET.Element):
        for child in node:
            self.enter(child)
            self.walk(child)

    def enter(self, node: ET.Element):
        tag = node.tag
        if tag == "heading":
            self.heading(node)
        elif tag in ("link", "image"):
            self.link(node)
        elif tag == "code_block":
            self.code_block(node)
        elif tag == "html_block":
            marker = marker_of(node)
            if marker is not None:
                self.marker(node, marker)
            else:
                self.details(node)
        elif tag == "table":
            self.document.tables.append(Table(line=self.line_of(node)))
        elif tag in ("table_header", "table_row"):
            table = self.document.tables[-1]
            table.rows.append([])
            table.row_lines.append(self.line_of(node))
        elif tag == "table_cell":
            self.document.tables[-1].rows[-1].append(plain_text(node).strip())
        elif tag == "footnote_definition":
            self.footnote(node)
        elif tag == "footnote_reference":
            self.footnote_reference(node)

    def heading(self, node: ET.Element):
        self.close_exercise()
        text = plain_text(node)
        found = Heading(int(node.get("level", "1")), text, self.anchors.next(text),
                        self.line_of(node))
        self.document.headings.append(found)
        self.last_heading = found
        if found.level <= 2:
            self.in_after_your_turn = found.level == 2 and found.text == AFTER_YOUR_TURN

    def link(self, node: ET.Element):
        found = Link(node.get("destination", ""), self.line_of(node), node.tag == "image",
                     plain_text(node), node.get("title", ""))
        span = self.link_span(node, found)
        if span is not None:
            found.line, found.column, found.start, found.end = span
        self.document.links.append(found)

    def link_span(self, node: ET.Element, link: Link):
        """Where a link is written: its line, its column, and its offsets in
        the text; None if that cannot be told. This cmark-gfm shifts some
        positions: that of an autolink in angle brackets on a paragraph's
        later line (but not that of its text), and the start of an address
        that the autolink extension makes a link by one column to the left;
        and it gives a link whose text runs over a line break the line of its
        end as the line of its start too. So each position is tried only if
        the text there is the link."""
        document = self.document
        candidates = []
        place = position(node)
        inner = next((child for child in node if position(child)), None)
        if place:
            candidates += [place, (place[0], place[1] + 1, place[2], place[3])]
            if inner is not None:
                # The start just before its text's first child, the end its own.
                line, column = position(inner)[:2]
                candidates.append((line, column - 1, place[2], place[3]))
        if inner is not None and len(node) == 1:
            line, column, end_line, end_column = position(inner)
            candidates += [(line, column - 1, end_line, end_column + 1),
                           (line, column, end_line, end_column)]
        opening = "![" if link.image else "["
        for line, column, end_line, end_column in candidates:
            start = document.offset(line, column)
            end = document.offset(end_line, end_column + 1)
            written = document.text[start:end]
            if ((written.startswith(opening) and written[-1:] in ")]")
                    or (written.startswith("<") and written.endswith(">"))
                    or (written and written == link.text)):
                return line, column, start, end
        return None

    def code_block(self, node: ET.Element):
        block = self.fenced(node)
        if block is None:
            return
        if block.marker == "exact output":
            if self.document.exact_output is not None:
                self.error(block.line, "a second exact-output block; the first is at line "
                           f"{self.document.exact_output.line}")
            else:
                self.document.exact_output = block
        self.document.code_blocks.append(block)

    def footnote(self, node: ET.Element):
        """A footnote's definition: cmark-gfm keeps only those referred to,
        and puts them last. Its label stands before its first position."""
        first, last = self.span(node)
        # Its own end runs on over the blank lines after it; its blocks' not.
        ends = [position(inner)[2] for inner in node.iter()
                if inner is not node and position(inner)]
        last = max(ends) if ends else last
        place = position(node)
        before = self.document.text[self.document.offset(first, 1):
                                    self.document.offset(first, place[1] if place else 1)]
        found = re.search(r"\[\^([^\]]+)\]:\s*$", before)
        label = found.group(1) if found else ""
        footnote = self.footnotes.setdefault(label, Footnote(label, 0, 0))
        footnote.line, footnote.end_line = first, last
        self.document.footnotes.append(footnote)

    def footnote_reference(self, node: ET.Element):
        place = position(node)
        if not place:
            return
        written = self.document.text[self.document.offset(place[0], place[1]):
                                     self.document.offset(place[2], place[3] + 1)]
        found = re.fullmatch(r"\[\^([^\]]+)\]", written)
        label = found.group(1) if found else ""
        self.footnotes.setdefault(label, Footnote(label, 0, 0)).reference_lines.append(place[0])

    # The markers.

    def marker(self, node: ET.Element, marker: str):
        line, last = self.span(node)
        word, colon, argument = marker.partition(":")
        word, argument = word.strip(), " ".join(argument.split())
        takes = {"exact output": False, "with": False, "exercise": None, "answer": None,
                 "replace": True, "diagnostic": True, "outcome": True}
        if word not in takes or takes[word] not in (None, bool(colon)):
            return  # a comment of the author's
        self.document.marker_lines.extend(range(line, last + 1))
        if word == "exact output":
            if self.fenced(self.sibling(node, 1)) is None:
                self.error(line, 'the "exact output" comment is not followed by a fenced code '
                           "block")
        elif word == "exercise":
            self.open_exercise(line, argument if colon else None)
        elif self.exercise is None:
            if word == "outcome" and self.in_after_your_turn:
                if argument:
                    self.your_turn_outcomes.append((argument, line))
                else:
                    self.error(line, '"outcome:" gives no text')
            elif word == "outcome":
                self.error(line, 'the "outcome" comment is outside any exercise and outside the '
                           f'"{AFTER_YOUR_TURN}" section')
            else:
                self.error(line, f'the "{word}" comment is outside any exercise')
        elif word == "replace":
            self.replace(node, argument, line)
        elif word == "with":
            self.with_(node, line)
        elif word == "answer":
            self.answer(node, argument if colon else None, line)
        elif word == "outcome":
            self.outcome(argument, line)
        else:
            self.diagnostic(argument, line)

    def in_details(self) -> bool:
        exercise = self.exercise
        return exercise.details_line != 0 and exercise.details_end_line == 0

    def details(self, node: ET.Element):
        """The <details> section of the open exercise: the HTML block that
        opens it runs to the end of its <summary>, and the one that closes
        it starts with </details>."""
        exercise = self.exercise
        if exercise is None:
            return
        html = (node.text or "").strip()
        line, last = self.span(node)
        if html.startswith("<details>") and exercise.details_line == 0:
            exercise.details_line = line
            exercise.details_body_line = last + 1
        elif (html.startswith("</details>") and exercise.details_line
              and not exercise.details_end_line):
            exercise.details_end_line = line

    def open_exercise(self, line: int, old_kind: Optional[str]):
        self.close_exercise()
        heading = self.last_heading
        self.exercise = Exercise(len(self.document.exercises) + 1, line=line)
        if heading is not None:
            self.exercise.heading = heading.text
            self.exercise.anchor = heading.anchor
            self.exercise.heading_line = heading.line
        self.edit_waiting = 0
        self.has_answer = False
        self.has_diagnostic = False
        self.old_form = old_kind is not None
        if old_kind is not None:
            self.error(line, f'"exercise: {old_kind}" tells the outcome to anyone who reads the '
                       'source; write "<!-- exercise -->" here, and give the kind inside the '
                       "exercise's <details> section, as "
                       f'"<!-- answer: {old_kind or "KIND"} -->"')

    def close_exercise(self):
        exercise = self.exercise
        if exercise is None:
            return
        self.exercise = None
        if self.edit_waiting:
            self.error(self.edit_waiting,
                       f'the edit of {exercise.edits[-1].file} has no "with" block')
        if not exercise.edits:
            self.error(exercise.line, 'the exercise has no edit (no "replace: FILE" comment)')
        if exercise.details_line == 0:
            self.error(exercise.line, "the exercise has no <details> section to hide its answer")
        elif exercise.details_end_line == 0:
            self.error(exercise.details_line, "the exercise's <details> section has no "
                       "</details> before the next heading or exercise")
        if not self.has_answer and not self.old_form:
            self.error(exercise.line, "the exercise has no answer: inside its <details> section, "
                       'write "<!-- answer: KIND -->", KIND one of ' + ", ".join(KINDS))
        self.document.exercises.append(exercise)

    def replace(self, node: ET.Element, path: str, line: int):
        exercise = self.exercise
        if self.edit_waiting:
            self.error(self.edit_waiting,
                       f'the edit of {exercise.edits[-1].file} has no "with" block')
        if not path:
            self.error(line, '"replace:" names no file')
        block = self.fenced(self.sibling(node, 1))
        if block is None:
            self.error(line, 'the "replace" comment is not followed by a fenced code block')
        # The edit is kept even when malformed, so that its "with" finds it.
        exercise.edits.append(Edit(path, block.contents if block else ""))
        self.edit_waiting = line

    def with_(self, node: ET.Element, line: int):
        if not self.edit_waiting:
            self.error(line, 'the "with" comment has no "replace:" waiting for it')
            return
        block = self.fenced(self.sibling(node, 1))
        if block is None:
            self.error(line, 'the "with" comment is not followed by a fenced code block')
        self.exercise.edits[-1].after = block.contents if block else ""
        self.edit_waiting = 0

    def answer(self, node: ET.Element, kind: Optional[str], line: int):
        exercise = self.exercise
        if kind is None:
            self.error(line, '"answer" names no kind; write "<!-- answer: KIND -->", KIND one '
                       "of " + ", ".join(KINDS))
        elif kind not in KINDS:
            self.error(line, f'unknown answer kind "{kind}"; it is one of ' + ", ".join(KINDS))
        if not self.in_details():
            self.error(line, "the \"answer\" comment is outside the exercise's <details> section")
        if self.has_answer:
            self.error(line, f"a second answer in the exercise of line {exercise.line}")
            return
        self.has_answer = True
        exercise.kind = kind or ""
        exercise.answer_line = line
        if kind == "no-compile":
            following = marker_of(self.sibling(node, 1)) or ""
            if following.partition(":")[0].strip() != "diagnostic":
                self.error(line, 'the "answer: no-compile" comment is not followed by a '
                           '"diagnostic: REGEX" comment')
            return
        block = self.fenced(self.sibling(node, 1))
        if block is None:
            self.error(line, 'the "answer" comment is not followed by a fenced code block')
            return
        # A finding or a leak is a text to look for in a report: its spaces
        # and line ends do not count.
        exercise.answer = block.contents.strip() if kind in ("finding", "leak") else block.contents

    def outcome(self, text: str, line: int):
        """An outcome is hidden with the answer, so it stands inside the
        exercise's <details> section."""
        if not self.in_details():
            self.error(line, "the \"outcome\" comment is outside the exercise's <details> section")
        if not text:
            self.error(line, '"outcome:" gives no text')
            return
        self.exercise.outcomes.append(text)
        self.exercise.outcome_lines.append(line)

    def diagnostic(self, regex: str, line: int):
        exercise = self.exercise
        if not self.in_details():
            self.error(line, "the \"diagnostic\" comment is outside the exercise's <details> "
                       "section")
        if exercise.kind != "no-compile":
            self.error(line, 'a "diagnostic" belongs to a no-compile answer: write '
                       '"<!-- answer: no-compile -->" right before it')
        elif self.has_diagnostic:
            self.error(line, f"a second diagnostic in the exercise of line {exercise.line}")
        self.has_diagnostic = True
        if not regex:
            self.error(line, '"diagnostic:" gives no regular expression')
        else:
            try:
                re.compile(regex)
            except re.error as error:
                self.error(line, f'"diagnostic:" gives no regular expression: {error}')
        exercise.diagnostic = exercise.diagnostic or regex

    # The end.

    def finish(self):
        self.close_exercise()
        document = self.document
        headings = document.headings
        for at, heading in enumerate(headings):
            heading.end_line = next((later.line - 1 for later in headings[at + 1:]
                                     if later.level <= heading.level), len(document.lines))
        self.find_your_turn()
        document.links.sort(key=lambda link: (link.line, link.column))
        document.footnotes.sort(key=lambda note: note.line)
        self.errors.sort(key=lambda error: error[0])
        document.errors = [f"line {line}: {message}" for line, message in self.errors]

    def find_your_turn(self):
        document = self.document
        turn = next((heading for heading in document.headings
                     if heading.level == 2 and heading.text == YOUR_TURN), None)
        after = next((heading for heading in document.headings
                      if heading.level == 2 and heading.text == AFTER_YOUR_TURN), None)
        if turn is not None:
            document.your_turn = YourTurn(turn.text, turn.line, turn.anchor, turn.end_line)
        if after is None:
            return
        if turn is None or after.line < turn.line:
            self.error(after.line, f'the "{AFTER_YOUR_TURN}" section follows no "{YOUR_TURN}" '
                       "section")
            return
        document.your_turn.after_line = after.line
        document.your_turn.after_end_line = after.end_line
        for text, line in self.your_turn_outcomes:
            document.your_turn.outcomes.append(text)
            document.your_turn.outcome_lines.append(line)


def read(text: str, path=None) -> Document:
    """Reads a Markdown text. Malformed Markdown and markers never raise:
    they go in the document's errors. CmarkError if cmark-gfm cannot run."""
    document = Document(text, split_lines(text), str(path) if path is not None else None)
    root = parse_tree(text)
    document.tree = root
    reader = Reader(document, root)
    reader.walk(root)
    reader.finish()
    return document


def read_file(path) -> Document:
    """Reads a Markdown file as UTF-8 (a byte that is not is read as U+FFFD)."""
    data = Path(path).read_bytes()
    return read(data.decode("utf-8", "replace"), path)


def render_html(text: str, heading_ids: bool = True) -> str:
    """The HTML cmark-gfm makes of a text, with the same extensions, raw
    HTML kept (the <details> of answers and hints; the tag filter still
    disarms what the web host disarms), and, if heading_ids, each heading
    given its anchor as its id, as the web host gives it."""
    html = run_cmark(text, ["--to", "html", "--unsafe"] + (["--sourcepos"] if heading_ids else []))
    if not heading_ids:
        return html
    anchors = {heading.line: heading.anchor for heading in read(text).headings}

    def with_id(found):
        anchor = anchors.get(int(found.group(2)))
        tag = f"<h{found.group(1)}"
        return f'{tag} id="{anchor}"' if anchor is not None else tag

    html = re.sub(r'<h([1-6]) data-sourcepos="(\d+):\d+-\d+:\d+"', with_id, html)
    return re.sub(r' data-sourcepos="\d+:\d+-\d+:\d+"', "", html)


def main(argv=None) -> int:
    argv = sys.argv[1:] if argv is None else argv
    if len(argv) != 1:
        print("usage: python3 -m office.markdown FILE", file=sys.stderr)
        return 2
    try:
        document = read_file(argv[0])
    except (OSError, CmarkError) as error:
        print(f"{argv[0]}: {error}", file=sys.stderr)
        return 1
    facts = asdict(document)
    del facts["tree"], facts["text"], facts["lines"]
    print(json.dumps(facts, indent=1, ensure_ascii=False))
    return 1 if document.errors else 0


if __name__ == "__main__":
    sys.exit(main())
