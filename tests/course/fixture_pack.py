"""Writes the course packs of the fixture (tests/course/fixture), plants one
fault in them, if one is named, as a careless change to the pack writer
would, and checks them with both checks.

    python3 fixture_pack.py --settings FILE [--fault NAME]

Exit status: 0 if both checks pass, 1 if one fails (its words printed),
2 if the fault finds nothing to change, so that no case passes because
its fault was never planted.
"""

import argparse
import json
import re
import subprocess
import sys
from pathlib import Path

from office import course
from office.edit import EditError, replace_once

HERE = Path(__file__).resolve().parent


def swap(before, after):
    """A fault that replaces one text once."""
    return lambda text: replace_once(text, before, after)


def sub(pattern, replacement):
    def plant(text):
        changed = re.sub(pattern, replacement, text)
        if changed == text:
            raise EditError(f"nothing matches {pattern}")
        return changed
    return plant


# Each fault: the pack, the file it changes, and how.
FAULTS = {
    # A link from the root of the web host kept as a link.
    "root_link_kept": ("students", "sample/handout.md", swap("the root,", "[the root](/x),")),
    # The <details> of an answer kept in the handout.
    "answer_details_kept": ("students", "sample/handout.md",
                            swap("What does it print?\n",
                                 "What does it print?\n\n<details>\n<summary>Answer</summary>\n\n"
                                 "</details>\n")),
    # The second heading of an anchor numbered -2, not -1.
    "repeat_numbered_2": ("students", "sample/handout.html", swap('id="again-1"', 'id="again-2"')),
    # The underscores of a heading's id dropped.
    "underscore_dropped": ("students", "sample/handout.html",
                           swap('id="the-sample_in_step-way"', 'id="the-sampleinstep-way"')),
    # The SVG's spaces no longer kept for librsvg.
    "spaces_not_kept": ("students", "sample/sample-class-diagram.svg",
                        swap(' xml:space="preserve"', "")),
    # A link to TEACHING.md made its text, not a link to the index.
    "teaching_link_lost": ("students", "sample/handout.md",
                           swap("[the lesson plan](../index.md)", "the lesson plan")),
    # A link to TEACHING.md kept, but leading to another page than the index.
    "teaching_link_elsewhere": ("students", "sample/handout.md",
                                swap("[the lesson plan](../index.md)",
                                     "[the lesson plan](../exercises.md)")),
    # An answer's line left in.
    "answer_left_in": ("students", "sample/handout.md",
                       swap("What does it print?\n",
                            "What does it print?\n\nIt prints 7 twice: the line runs twice, each "
                            "time with its line end.\n")),
    # A link written as the path it has where the pack was written.
    "absolute_link": ("students", "sample/handout.html", sub(r'href="\.\./', 'href="/tmp/')),
    # A link left as the README wrote it, to a file of the project.
    "link_outside": ("students", "sample/handout.md",
                     swap("See [the code]", "See [the project](../../README.md), [the code]")),
    "heading_without_id": ("students", "sample/handout.html",
                           swap('<h2 id="the-relationship">', "<h2>")),
    "broken_anchor": ("students", "sample/handout.html",
                      swap('href="#1-print-it-twice"', 'href="#1-print-it-twice-no"')),
    # Text as Mermaid's HTML labels hold it.
    "foreign_object": ("students", "sample/sample-class-diagram.svg",
                       sub(r"<text\b[^>]*>([\s\S]*?)</text>",
                           lambda found: '<foreignObject width="200" height="24"><div '
                           'xmlns="http://www.w3.org/1999/xhtml">'
                           + re.sub(r"<[^>]*>", "", found.group(1)) + "</div></foreignObject>")),
    # Mermaid's default colour for the bars.
    "pale_bars": ("students", "sample/sample-bar-chart.svg", sub(r"(?i)#1f5fa8", "#ECECFF")),
    "page_without_licence": ("students", "index.html", sub(r"<footer[\s\S]*</footer>", "")),
    # An outcome told on the handout.
    "outcome_in_handout": ("students", "sample/handout.md",
                           swap("What does it print?\n",
                                "What does it print? It prints 7 twice.\n")),
    # An outcome told on a page that stands without the exercise.
    "outcome_elsewhere": ("students", "relationships.md",
                          swap("| | Composition |", "It prints 7 twice.\n\n| | Composition |")),
    # A marker comment kept.
    "marker_kept": ("students", "sample/handout.md",
                    swap("What does it print?\n",
                         "What does it print?\n<!-- answer: output -->\n")),
    # The finished code of a Your-turn exercise handed out as its code.
    "finished_code": ("students", "sample_in_step/code/src/Number.cpp", None),
    # The Your-turn's outcome, kept for after it, told in the students' pack.
    "your_turn_outcome": ("students", "sample_in_step/assignment.md",
                          swap("**What to build.**",
                               "It is a function of its own. **What to build.**")),
    # A page of the students' pack that tells of the checkout.
    "checkout_words": ("students", "exercises.md",
                       swap("## Predict, then check\n",
                            "## Predict, then check\n\nRun `cmake --workflow --preset mine`.\n")),
}


def plant(settings, fault) -> None:
    kind, path, change = FAULTS[fault]
    target = Path(settings["out"]) / kind / path
    if change is None:
        # A file of the teachers' pack copied into the students'.
        source = Path(settings["out"]) / "teachers" / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(source.read_bytes())
    else:
        target.write_text(change(target.read_text(encoding="utf-8")), encoding="utf-8")
    # The zip as the folder now is, so that only the fault differs.
    course.zip_folder(Path(settings["out"]) / kind)
    print(f"{kind}/{path}: {fault} planted")


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--settings", required=True, type=Path)
    parser.add_argument("--fault", choices=sorted(FAULTS))
    args = parser.parse_args(argv)
    settings = json.loads(args.settings.read_text(encoding="utf-8"))
    if course.main(["--settings", str(args.settings)]) != 0:
        return 1
    if args.fault:
        try:
            plant(settings, args.fault)
        except (EditError, OSError) as error:
            print(f"the fault {args.fault} finds nothing to change: {error}", file=sys.stderr)
            return 2
    status = 0
    for check in ([sys.executable, str(HERE / "check_pack.py"), "--settings", str(args.settings)],
                  [settings["node"], str(HERE / "check_pack.mjs"), str(args.settings)]):
        status |= subprocess.run(check, check=False).returncode
    return 1 if status else 0


if __name__ == "__main__":
    sys.exit(main())
