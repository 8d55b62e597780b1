"""The results of a class: each student's JUnit file and feedback (.md and
.html), summary.csv, and with a roster the grade-import CSV. Every verdict
is in the words of office.grading.verdict, with no path of the grading
machine."""

import csv
import html
import io
from pathlib import Path
from typing import Dict, List, Optional
from xml.etree import ElementTree

COLUMNS = ["student", "built", "passed", "failed", "failing tests", "first message",
           "warnings", "score", "sandbox", "matches"]


def summary_rows(results, sandbox: str) -> List[List[str]]:
    rows = []
    for result in results:
        failing = "; ".join(item.name + (" (timed out)" if item.outcome == "timed out" else "")
                            for item in result.verdicts if not item.passed)
        rows.append([result.name, "yes" if result.built else "no", str(result.passed),
                     str(result.failed), failing, result.first_message.replace("\n", " "),
                     str(len(result.warnings)), str(result.score), sandbox,
                     "; ".join(result.matches)])
    return rows


def write_csv(path: Path, header: List[str], rows: List[List[str]]) -> None:
    buffer = io.StringIO()
    writer = csv.writer(buffer, lineterminator="\n")
    writer.writerow(header)
    writer.writerows(rows)
    path.write_text(buffer.getvalue(), encoding="utf-8")


def junit(result, example: str) -> bytes:
    suite = ElementTree.Element("testsuite", name=example)
    if not result.built:
        case = ElementTree.SubElement(suite, "testcase", name=f"{example}.build",
                                      classname=f"{example}.build", time="0", status="fail")
        ElementTree.SubElement(case, "failure", message=result.problem)
        out = ElementTree.SubElement(case, "system-out")
        out.text = "\n".join(result.problem_details)
        failures = 1
        count = 1
    else:
        failures = 0
        count = len(result.verdicts)
        for item in result.verdicts:
            case = ElementTree.SubElement(suite, "testcase", name=item.name,
                                          classname=item.name, time="0",
                                          status="run" if item.passed else "fail")
            if not item.passed:
                failures += 1
                ElementTree.SubElement(case, "failure", message=item.reason)
            out = ElementTree.SubElement(case, "system-out")
            out.text = item.output
    suite.set("tests", str(count))
    suite.set("failures", str(failures))
    suite.set("disabled", "0")
    suite.set("skipped", "0")
    root = ElementTree.Element("testsuites")
    root.append(suite)
    return ElementTree.tostring(root, encoding="utf-8", xml_declaration=True)


def feedback_sections(result, groups, example: str):
    """The feedback as (kind, text) items: a heading, a line, a block."""
    items = [("title", f"{example}: feedback for {result.name}")]
    if result.built:
        total = len(result.verdicts)
        items.append(("line", f"Score: {result.score} of 100. {result.passed} of {total} tests "
                              "passed."))
    else:
        items.append(("line", "Score: 0 of 100. Your code was not built, so no test ran: "
                              f"{result.problem}"))
        if result.problem_details:
            items.append(("block", "\n".join(result.problem_details)))
    for note in result.notes:
        items.append(("line", note))
    if result.warnings:
        items.append(("heading", f"Warnings ({len(result.warnings)})"))
        items.append(("line", "The compiler warned, though it built your code:"))
        items.append(("block", "\n".join(result.warnings)))
    if result.built:
        by_name = {item.name: item for item in result.verdicts}
        shown_reasons = set()
        for group in groups:
            passed = sum(1 for name in group.tests if by_name[name].passed)
            items.append(("heading", f"{group.behaviour[:1].upper()}{group.behaviour[1:]}: "
                                     f"{passed} of {len(group.tests)} passed"))
            for name in group.tests:
                item = by_name[name]
                if item.passed:
                    items.append(("pass", item.words))
                else:
                    items.append(("fail", f"{item.words}: {item.reason}"))
                    shown = [line for line in item.details if line.strip()]
                    # What a test printed is shown once for each reason:
                    # the same crash in ten tests is one trace.
                    if item.reason in shown_reasons:
                        shown = []
                    shown_reasons.add(item.reason)
                    if shown and "\n".join(shown).strip() != item.reason.strip():
                        items.append(("block", "\n".join(shown)))
                    if item.hint:
                        items.append(("line", f"Hint: {item.hint}."))
    return items


def markdown(items) -> str:
    lines = []
    for kind, text in items:
        if kind == "title":
            lines += [f"# {text}", ""]
        elif kind == "heading":
            if lines and lines[-1]:
                lines.append("")
            lines += [f"## {text}", ""]
        elif kind == "line":
            lines += [text, ""]
        elif kind == "pass":
            lines.append(f"- passed: {text}")
        elif kind == "fail":
            lines.append(f"- **FAILED**: {text}")
        elif kind == "block":
            fence = "````" if "```" in text else "```"
            if lines and lines[-1].startswith("- "):
                lines += ["", fence, text, fence, ""]
            else:
                lines += [fence, text, fence, ""]
    text = "\n".join(lines).replace("\n\n\n", "\n\n")
    return text.rstrip("\n") + "\n"


# Each kind of feedback item, as HTML.
HTML_ITEMS = {
    "title": "<h1>{}</h1>",
    "heading": "<h2>{}</h2>",
    "line": "<p>{}</p>",
    "pass": '<li class="pass">passed: {}</li>',
    "fail": '<li class="fail"><strong>FAILED</strong>: {}</li>',
    "block": "<pre>{}</pre>",
}


def html_page(items, title: str) -> str:
    body = []
    in_list = False
    for kind, text in items:
        if kind in ("pass", "fail") and not in_list:
            body.append("<ul>")
            in_list = True
        elif kind not in ("pass", "fail", "block") and in_list:
            body.append("</ul>")
            in_list = False
        if kind in HTML_ITEMS:
            body.append(HTML_ITEMS[kind].format(html.escape(text)))
    if in_list:
        body.append("</ul>")
    return ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            f"<title>{html.escape(title)}</title>\n<style>body{{font-family:sans-serif;"
            "max-width:60em;margin:1em auto;padding:0 1em}pre{background:#f4f4f4;padding:.5em;"
            "white-space:pre-wrap}.fail{color:#a00000}</style>\n</head>\n<body>\n"
            + "\n".join(body) + "\n</body>\n</html>\n")


def read_roster(path: Path) -> Dict[str, str]:
    """folder -> id, from a CSV of two columns; a first row naming them is
    a header."""
    roster = {}
    with open(path, newline="", encoding="utf-8") as stream:
        for number, row in enumerate(csv.reader(stream), 1):
            if not row or not "".join(row).strip():
                continue
            if len(row) < 2:
                raise ValueError(f"{path}:{number}: a row needs a folder and an id")
            folder, ident = row[0].strip(), row[1].strip()
            if number == 1 and folder.lower() == "folder":
                continue
            roster[folder] = ident
    return roster


def write_all(results, groups, example: str, results_dir: Path, sandbox: str,
              roster: Optional[Dict[str, str]]) -> List[str]:
    """Writes every result file; returns the warnings for the terminal."""
    results_dir.mkdir(parents=True, exist_ok=True)
    for result in results:
        (results_dir / f"{result.name}.xml").write_bytes(junit(result, example))
        items = feedback_sections(result, groups, example)
        (results_dir / f"{result.name}.md").write_text(markdown(items), encoding="utf-8")
        (results_dir / f"{result.name}.html").write_text(
            html_page(items, f"{example}: {result.name}"), encoding="utf-8")
    write_csv(results_dir / "summary.csv", COLUMNS, summary_rows(results, sandbox))
    said = []
    if roster is not None:
        rows = []
        graded = {result.name: result for result in results}
        for folder, ident in roster.items():
            if folder in graded:
                rows.append([ident, str(graded[folder].score)])
            else:
                said.append(f"the roster names {folder} ({ident}), which has no folder: "
                            "left out of grades.csv")
        for name in graded:
            if name not in roster:
                said.append(f"{name} is not in the roster: left out of grades.csv")
        write_csv(results_dir / "grades.csv", ["id", "score"], rows)
    return said
