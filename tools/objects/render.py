#!/usr/bin/env python3
"""Draws a recording of main's objects, as record.py writes it.

    render.py txt <recording.json> <out.txt>
    render.py html <recording.json> <main.cpp> <out.html> [--dot <dot>]
    render.py step <recording.json> <step-number>

txt   every step as text, for a terminal.
html  one page: the source of main beside a picture of the objects at the
      current line, drawn by Graphviz's dot as inline SVG, stepped with the
      buttons or the arrow keys.
step  one step as text, as txt writes it, numbered from 1.

A pointer to an object that has ended is drawn in red, to the ended object
crossed out; a weak_ptr that has expired (its object has ended, and lock()
gives null, which is safe) is drawn as a grey dashed arrow to the same
crossed-out box; a pointer past the end of an array or a block points at no
object, and is written so, without an arrow; an object held by value is
drawn inside its holder, at most DRAWN_INSIDE of them in each outermost box,
with the number of the rest (an array made by new[] is an object whose
fields are its elements).
"""

import html
import json
import subprocess
import sys

# How many objects held by value are drawn inside each outermost box; the
# rest are counted.
DRAWN_INSIDE = 10


def load(path):
    with open(path, encoding="utf-8") as recording:
        return json.load(recording)


def is_pointer(value):
    return isinstance(value, dict) and "pointer" in value


def is_object(value):
    return isinstance(value, dict) and "object" in value


def is_past_end(value):
    return isinstance(value, dict) and value.get("past_end") is True


# What a pointer past the end of an array or a block reads as: it points at
# no object, and no arrow is drawn.
PAST_END = "past the end (points at no object)"


def nested_ids(value):
    """The ids of the objects held by value in a value, outermost only."""
    if is_object(value):
        return [value["object"]]
    if isinstance(value, list):
        return [object_id for item in value for object_id in nested_ids(item)]
    return []


class State:
    """One step's objects, with what holds each by value."""

    def __init__(self, step):
        self.step = step
        self.objects = {entry["id"]: entry for entry in step["objects"]}
        self.holder = {}
        for name, value in step["locals"].items():
            for object_id in nested_ids(value):
                self.holder[object_id] = ("local", name)
        for entry in step["objects"]:
            for value in entry["fields"].values():
                for object_id in nested_ids(value):
                    self.holder[object_id] = ("object", entry["id"])

    def outermost(self):
        """The objects that nothing holds by value, in the recording's order."""
        return [entry for entry in self.step["objects"] if entry["id"] not in self.holder]

    def size(self, object_id):
        """The number of objects held by value in this one, itself included."""
        entry = self.objects.get(object_id)
        if entry is None:
            return 1
        return 1 + sum(self.size(inner) for value in entry["fields"].values()
                       for inner in nested_ids(value))


def ended_types(recording):
    """The type each object had when it was last seen, for those drawn ended."""
    types = {}
    for step in recording["steps"]:
        for entry in step["objects"]:
            types[entry["id"]] = entry["type"]
    return types


# ---- Text ------------------------------------------------------------------

def text_scalar(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, str):
        return json.dumps(value, ensure_ascii=False)
    return str(value)


def text_pointer(value):
    if value["pointer"] is None:
        return "= null"
    if value.get("dangling"):
        return "-> %s (dangling: %s has ended)" % (value["pointer"], value["pointer"])
    if value.get("expired"):
        return "-> %s (expired: %s has ended; lock() gives null)" % (value["pointer"],
                                                                     value["pointer"])
    return "-> %s" % value["pointer"]


def text_value(state, name, value, indent, out):
    pad = "  " * indent
    if is_pointer(value):
        out.append("%s%s %s" % (pad, name, text_pointer(value)))
    elif is_past_end(value):
        out.append("%s%s = %s" % (pad, name, PAST_END))
    elif is_object(value):
        text_object(state, value["object"], indent, out, name + " = ")
    elif isinstance(value, list):
        if not value:
            out.append("%s%s = []" % (pad, name))
            return
        out.append("%s%s = [" % (pad, name))
        for index, item in enumerate(value):
            text_value(state, "[%d]" % index, item, indent + 1, out)
        out.append("%s]" % pad)
    else:
        out.append("%s%s = %s" % (pad, name, text_scalar(value)))


def text_object(state, object_id, indent, out, prefix=""):
    entry = state.objects[object_id]
    out.append("%s%s%s: %s" % ("  " * indent, prefix, object_id, entry["type"]))
    for name, value in entry["fields"].items():
        text_value(state, name, value, indent + 1, out)


def text_step(recording, number):
    step = recording["steps"][number - 1]
    state = State(step)
    out = ["step %d of %d, after line %d: %s"
           % (number, len(recording["steps"]), step["line"], step["source"])]
    if step["locals"]:
        out.append("  main")
        for name, value in step["locals"].items():
            text_value(state, name, value, 2, out)
    else:
        out.append("  main has returned: its locals have ended")
    for entry in state.outermost():
        text_object(state, entry["id"], 1, out)
    return "\n".join(out) + "\n"


def text_recording(recording):
    parts = ["%s: the objects of main after each line that ran, in %d steps\n"
             % (recording["example"], len(recording["steps"]))]
    for number in range(1, len(recording["steps"]) + 1):
        parts.append(text_step(recording, number))
    return "\n".join(parts)


# ---- Pictures --------------------------------------------------------------

def label_text(text):
    """Text for a label of Graphviz's HTML-like form, where even a bracket
    must be written as an entity."""
    return html.escape(text, quote=True).replace("[", "&#91;").replace("]", "&#93;")


class Picture:
    """The dot source of one step's picture."""

    def __init__(self, state, number, types):
        self.state = state
        self.prefix = "s%d-" % number
        self.types = types
        self.ports = 0
        self.place = {}  # object id -> "node" or "node:port"
        self.edges = []  # (from, to id, how): how is "dangling", "expired" or None
        self.budget = 0

    def port(self):
        self.ports += 1
        return "p%d" % self.ports

    def node(self, name):
        return '"%s%s"' % (self.prefix, name)

    def header(self, object_id, title, colour="#dbe6f4"):
        return ('<TR><TD ALIGN="LEFT" BGCOLOR="%s" ID="%s%s" HREF="#%s" TOOLTIP="%s">'
                '<B>%s</B></TD></TR>' % (colour, self.prefix, object_id, object_id,
                                         label_text(title), label_text(title)))

    def rows_of_value(self, node, name, value, depth):
        """Table rows for one field or element."""
        if is_pointer(value):
            if value["pointer"] is None:
                return ['<TR><TD ALIGN="LEFT">%s = null</TD></TR>' % label_text(name)]
            port = self.port()
            how = "dangling" if value.get("dangling") else \
                "expired" if value.get("expired") else None
            self.edges.append(("%s:%s" % (node, port), value["pointer"], how))
            return ['<TR><TD ALIGN="LEFT" PORT="%s">%s &#x2192;</TD></TR>'
                    % (port, label_text(name))]
        if is_past_end(value):
            return ['<TR><TD ALIGN="LEFT">%s = <FONT COLOR="#57606a"><I>%s</I></FONT></TD></TR>'
                    % (label_text(name), label_text(PAST_END))]
        if is_object(value):
            return ['<TR><TD ALIGN="LEFT" CELLPADDING="4">%s</TD></TR>'
                    % self.nested(node, value["object"], name, depth + 1)]
        if isinstance(value, list):
            if not value:
                return ['<TR><TD ALIGN="LEFT">%s</TD></TR>' % label_text(name + " = [ ]")]
            rows = ['<TR><TD ALIGN="LEFT">%s</TD></TR>' % label_text(name + " = [")]
            for index, item in enumerate(value):
                if is_object(item) and self.budget <= 0:
                    rest = sum(self.state.size(i) for i in nested_ids(value[index:]))
                    rows.append('<TR><TD ALIGN="LEFT" BGCOLOR="#f3f3f3"><I>+ %d more '
                                'not drawn</I></TD></TR>' % rest)
                    break
                rows.extend(self.rows_of_value(node, "[%d]" % index, item, depth))
            rows.append('<TR><TD ALIGN="LEFT">%s</TD></TR>' % label_text("]"))
            return rows
        return ['<TR><TD ALIGN="LEFT">%s = %s</TD></TR>'
                % (label_text(name), label_text(text_scalar(value)))]

    def table(self, node, object_id, title, depth):
        entry = self.state.objects[object_id]
        rows = [self.header(object_id, title)]
        for name, value in entry["fields"].items():
            rows.extend(self.rows_of_value(node, name, value, depth))
        return ('<TABLE BORDER="1" CELLBORDER="0" CELLSPACING="0" CELLPADDING="3" '
                'COLOR="#4a5d7a">%s</TABLE>' % "".join(rows))

    def nested(self, node, object_id, name, depth):
        self.budget -= 1
        port = self.port()
        self.place[object_id] = "%s:%s" % (node, port)
        entry = self.state.objects[object_id]
        title = "%s = %s: %s" % (name, object_id, entry["type"])
        return ('<TABLE BORDER="0" CELLBORDER="0" CELLSPACING="0" PORT="%s">'
                '<TR><TD>%s</TD></TR></TABLE>' % (port, self.table(node, object_id, title, depth)))

    def object_node(self, object_id, title):
        node = self.node(object_id)
        self.place[object_id] = node
        self.budget = DRAWN_INSIDE
        return '%s [id=%s, label=<%s>];' % (node, self.node(object_id),
                                            self.table(node, object_id, title, 0))

    def dot(self):
        step = self.state.step
        lines = ['digraph objects {',
                 '  graph [rankdir=LR, fontname="Helvetica", fontsize=11, nodesep=0.3, '
                 'ranksep=0.6, bgcolor="transparent", id="%sgraph"];' % self.prefix,
                 '  node [shape=plaintext, fontname="Helvetica", fontsize=11];',
                 '  edge [arrowsize=0.7, color="#33475b"];',
                 '  subgraph "cluster_%smain" {' % self.prefix,
                 '    label="main"; style="rounded"; color="#8aa0b8"; fontname="Helvetica";']
        if not step["locals"]:
            lines.append('    %s [label="returned", fontcolor="#666666"];' % self.node("none"))
        for name, value in step["locals"].items():
            if is_object(value):
                object_id = value["object"]
                title = "%s: %s" % (name, self.state.objects[object_id]["type"])
                lines.append("    " + self.object_node(object_id, title))
                continue
            node = self.node("local-" + name)
            self.budget = DRAWN_INSIDE
            rows = self.rows_of_value(node, name, value, 0)
            lines.append('    %s [id=%s, label=<<TABLE BORDER="1" CELLBORDER="0" '
                         'CELLSPACING="0" CELLPADDING="3" COLOR="#4a5d7a">%s</TABLE>>];'
                         % (node, node, "".join(rows)))
        lines.append('  }')
        for entry in self.state.outermost():
            if entry["id"] in self.place:
                continue
            lines.append("  " + self.object_node(entry["id"], "%s: %s" % (entry["id"],
                                                                           entry["type"])))
        # One crossed-out box for each object that has ended and is still
        # pointed at: red if a pointer dangles to it, grey if only expired
        # weak_ptrs lead to it.
        ended = []
        for source, target, how in self.edges:
            if how is not None and target not in ended:
                ended.append(target)
        for target in ended:
            dangled = any(how == "dangling" and to == target for _, to, how in self.edges)
            colour = "#c0392b" if dangled else "#7f8c8d"
            title = "%s: %s" % (target, self.types.get(target, "?"))
            lines.append('  %s [id=%s, class="ended", label=<<TABLE BORDER="1" '
                         'CELLBORDER="0" CELLSPACING="0" CELLPADDING="3" COLOR="%s">'
                         '<TR><TD ID="%s%s" HREF="#%s" TOOLTIP="%s, ended"><S>%s</S></TD></TR>'
                         '<TR><TD><FONT COLOR="%s">ended</FONT></TD></TR></TABLE>>];'
                         % (self.node("ended-" + target), self.node("ended-" + target), colour,
                            self.prefix, target, target, label_text(title),
                            label_text(title), colour))
        for index, (source, target, how) in enumerate(self.edges):
            if how == "dangling":
                lines.append('  %s -> %s [id="%sedge%d", class="dangling", color="#d62728", '
                             'penwidth=1.6];' % (source, self.node("ended-" + target),
                                                 self.prefix, index))
            elif how == "expired":
                lines.append('  %s -> %s [id="%sedge%d", class="expired", color="#7f8c8d", '
                             'style="dashed"];' % (source, self.node("ended-" + target),
                                                   self.prefix, index))
            elif target in self.place:
                lines.append('  %s -> %s [id="%sedge%d"];' % (source, self.place[target],
                                                              self.prefix, index))
        lines.append('}')
        return "\n".join(lines) + "\n"


def svg_of(dot_source, dot_command):
    result = subprocess.run([dot_command, "-Tsvg"], input=dot_source, capture_output=True,
                            text=True, check=False)
    if result.returncode != 0:
        raise SystemExit("dot failed:\n" + result.stderr + dot_source)
    svg = result.stdout
    return svg[svg.index("<svg"):]


def main_lines(source_path):
    """The numbered lines of main, from its first line to its closing brace."""
    with open(source_path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    start = next(i for i, line in enumerate(lines) if line.startswith("int main("))
    end = next(i for i in range(start, len(lines)) if lines[i].rstrip() == "}")
    return [(i + 1, lines[i]) for i in range(start, end + 1)]


PAGE = """<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>{title}</title>
<style>
  body {{ margin: 0; font-family: Helvetica, Arial, sans-serif; color: #1f2933; }}
  header {{ display: flex; align-items: center; gap: 1em; padding: 0.6em 1em;
           border-bottom: 1px solid #d0d7de; background: #f6f8fa; flex-wrap: wrap; }}
  h1 {{ font-size: 1.1em; margin: 0; }}
  button {{ font-size: 1em; padding: 0.2em 0.8em; }}
  #where {{ min-width: 16em; }}
  .legend {{ color: #57606a; font-size: 0.9em; }}
  /* The source and the picture side by side, each scrolling on its own
     where it is wider than its pane; one above the other in a narrow
     window. */
  .layout {{ display: flex; align-items: flex-start; }}
  #source {{ margin: 0; padding: 0.8em 0; flex: 0 1 auto; min-width: 0; max-width: 55%;
            overflow-x: auto; border-right: 1px solid #d0d7de; font-size: 13px;
            line-height: 1.45; }}
  #source code {{ display: inline-block; min-width: 100%; font: inherit; }}
  #source span {{ display: block; padding: 0 1em; white-space: pre; }}
  #source span.current {{ background: #fff3b0; font-weight: bold; }}
  #source span i {{ color: #8c959f; font-style: normal; display: inline-block;
                   width: 3em; }}
  #picture {{ padding: 0.8em 1em; flex: 1 1 auto; min-width: 0; overflow: auto; }}
  @media (max-width: 48em) {{
    .layout {{ flex-direction: column; align-items: stretch; }}
    #source {{ max-width: none; max-height: 45vh; overflow: auto; border-right: none;
              border-bottom: 1px solid #d0d7de; }}
  }}
  .caption {{ margin: 0 0 0.6em 0; font-family: monospace; }}
  .step[hidden] {{ display: none; }}
</style>
</head>
<body>
<header>
  <h1>{example}: the objects of main</h1>
  <button id="first" title="First step (Home)">&#x23EE;</button>
  <button id="previous" title="Previous step (left arrow)">&#x25C0; Back</button>
  <span id="where"></span>
  <button id="next" title="Next step (right arrow)">Next &#x25B6;</button>
  <button id="last" title="Last step (End)">&#x23ED;</button>
  <span class="legend">Each step: after its line ran. A red arrow dangles; a grey dashed
  arrow is an expired weak_ptr (lock() gives null); a crossed-out box has ended. Left and
  right arrow keys step.</span>
</header>
<div class="layout">
<pre id="source"><code>{source}</code></pre>
<div id="picture">
{steps}
</div>
</div>
<script>
"use strict";
const steps = Array.from(document.querySelectorAll(".step"));
const lines = Array.from(document.querySelectorAll("#source span"));
let current = 0;
function show(index) {{
  current = Math.max(0, Math.min(steps.length - 1, index));
  steps.forEach((step, i) => {{ step.hidden = i !== current; }});
  const line = Number(steps[current].dataset.line);
  lines.forEach((span) => {{
    span.classList.toggle("current", Number(span.dataset.line) === line);
  }});
  const marked = document.querySelector("#source span.current");
  if (marked !== null) {{
    marked.scrollIntoView({{block: "nearest", inline: "nearest"}});
  }}
  document.getElementById("where").textContent =
    "Step " + (current + 1) + " of " + steps.length + ", after line " + line;
  document.getElementById("first").disabled = current === 0;
  document.getElementById("previous").disabled = current === 0;
  document.getElementById("next").disabled = current === steps.length - 1;
  document.getElementById("last").disabled = current === steps.length - 1;
}}
document.getElementById("first").addEventListener("click", () => show(0));
document.getElementById("previous").addEventListener("click", () => show(current - 1));
document.getElementById("next").addEventListener("click", () => show(current + 1));
document.getElementById("last").addEventListener("click", () => show(steps.length - 1));
document.addEventListener("keydown", (event) => {{
  const moves = {{ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1}};
  if (event.key in moves) {{
    show(current + moves[event.key]);
  }} else if (event.key === "Home") {{
    show(0);
  }} else if (event.key === "End") {{
    show(steps.length - 1);
  }} else {{
    return;
  }}
  event.preventDefault();
}});
// The boxes link to their objects' ids only to carry a tooltip.
document.getElementById("picture").addEventListener("click", (event) => {{
  if (event.target.closest("a")) {{
    event.preventDefault();
  }}
}});
// A link can name a step: page.html#step=8.
const named = /^#step=(\d+)$/.exec(window.location.hash);
show(named ? Number(named[1]) - 1 : 0);
</script>
</body>
</html>
"""


def html_page(recording, source_path, dot_command):
    types = ended_types(recording)
    source = "".join('<span data-line="%d"><i>%d</i>%s</span>' % (number, number, html.escape(text))
                     for number, text in main_lines(source_path))
    steps = []
    for number, step in enumerate(recording["steps"], start=1):
        svg = svg_of(Picture(State(step), number, types).dot(), dot_command)
        steps.append('<div class="step" data-step="%d" data-line="%d" hidden>\n'
                     '<p class="caption">Step %d, after line %d: %s</p>\n%s</div>'
                     % (number, step["line"], number, step["line"], html.escape(step["source"]),
                        svg))
    return PAGE.format(title=html.escape(recording["example"]) + ": the objects of main",
                       example=html.escape(recording["example"]), source=source,
                       steps="\n".join(steps))


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "txt":
        with open(arguments[2], "w", encoding="utf-8") as out:
            out.write(text_recording(load(arguments[1])))
        return 0
    if len(arguments) == 3 and arguments[0] == "step":
        recording = load(arguments[1])
        sys.stdout.write(text_step(recording, int(arguments[2])))
        return 0
    if len(arguments) in (4, 6) and arguments[0] == "html":
        dot_command = "dot"
        if len(arguments) == 6 and arguments[4] == "--dot":
            dot_command = arguments[5]
        page = html_page(load(arguments[1]), arguments[2], dot_command)
        with open(arguments[3], "w", encoding="utf-8") as out:
            out.write(page)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
