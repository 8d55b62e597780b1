#!/usr/bin/env python3
"""Checks a recording of main's objects against the facts kept for it.

    check.py facts <facts.json> <recording.json>
    check.py readme <facts.json> <recording.json> <README.md> <render.py>
                    [<name>=<recording.json>]...

facts   every fact of the facts file holds at its line, and every rule holds
        at every step.
readme  the README's section on the objects shows, byte for byte, the step
        that the facts file names, as render.py writes it; and each object
        flowchart that the facts file lists says what the recording (or the
        recording named <name>) holds at the lines it names.

A facts file (facts/<example>.json) is
  {"example": name,
   "facts": [{"after": source of a line of main, ["occurrence": n,]
              "path": path, and one of
              "is": "dangling" | "expired" | "null" | "live" | "object"
                    | "past_end",
              "equals": a number or a text, "count": a list's length,
              "elements": n (the first of n elements of an array),
              "same_object": path, "other_object": path,
              ["other_after": source of a line,]}
             or {"after": ..., "no_local": name of a local that has ended}],
   "every_step": ["no dangling field"],
   "readme": {"section": heading, "after": source of a line},
   "diagrams": [...]}
A path starts at a local of main and goes on with ".field" through an
object held by value, "->field" through a pointer to a live object, and
"[n]" into a list, or, after a pointer to an element of an array, to the
element n places after that one, as in C++. With "other_after", the other path of "same_object" or
"other_object" is read at the step after that line (its first), so that a
fact can say that an object is the one another path held before; an object
keeps its id for as long as it lives, and no other object takes it.
The diagrams are described in check_flowchart below.
Exit status 0 when all holds, 1 with each failure listed, 2 on a usage error.
"""

import json
import re
import subprocess
import sys
from pathlib import Path

# The project's package of tools, for its one Markdown reader.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from office import markdown  # noqa: E402 (found on the path above)


class Failure(Exception):
    pass


def load(path):
    with open(path, encoding="utf-8") as data:
        return json.load(data)


def find_step(recording, after, occurrence=1):
    """The number (from 1) of the step after the line whose source is after."""
    found = [number for number, step in enumerate(recording["steps"], start=1)
             if step["source"] == after]
    if len(found) < occurrence:
        raise Failure("no step after a line %r (occurrence %d) in %s; its lines are:\n  %s"
                      % (after, occurrence, recording["example"],
                         "\n  ".join(step["source"] for step in recording["steps"])))
    return found[occurrence - 1]


PATH_PART = re.compile(r"\.([A-Za-z_]\w*)|->([A-Za-z_]\w*)|\[(\d+)\]")


def resolve(step, path):
    """The value at a path in one step."""
    match = re.match(r"[A-Za-z_]\w*", path)
    if match is None or match.group(0) not in step["locals"]:
        raise Failure("%s: no local %r; the locals are %s"
                      % (path, path.split(".")[0], sorted(step["locals"])))
    objects = {entry["id"]: entry for entry in step["objects"]}
    value = step["locals"][match.group(0)]
    position = match.end()
    while position < len(path):
        part = PATH_PART.match(path, position)
        if part is None:
            raise Failure("%s: cannot read the path from %r" % (path, path[position:]))
        member, through, index = part.groups()
        done = path[:position]
        if member is not None:
            if not (isinstance(value, dict) and "object" in value):
                raise Failure("%s: %s is not an object held by value: %s"
                              % (path, done, json.dumps(value)))
            value = field_of(objects[value["object"]], member, path)
        elif through is not None:
            if not (isinstance(value, dict) and "pointer" in value):
                raise Failure("%s: %s is not a pointer: %s" % (path, done, json.dumps(value)))
            if value["pointer"] is None or value.get("dangling") or value.get("expired"):
                raise Failure("%s: %s points at no live object: %s"
                              % (path, done, json.dumps(value)))
            value = field_of(objects[value["pointer"]], through, path)
        elif isinstance(value, dict) and "pointer" in value:
            value = array_element(objects, value, int(index), path, done)
        else:
            if not isinstance(value, list) or int(index) >= len(value):
                raise Failure("%s: %s has no element %s: %s"
                              % (path, done, index, json.dumps(value)))
            value = value[int(index)]
        position = part.end()
    return value


def array_of(objects, value):
    """The array that a pointer's object is an element of, and the element's
    index, or (None, None): an array made by new[] is an object whose fields
    are its elements, named [0], [1] and so on."""
    for entry in objects.values():
        for name, field in entry["fields"].items():
            if re.fullmatch(r"\[\d+\]", name) and field == {"object": value["pointer"]}:
                return entry, int(name[1:-1])
    return None, None


def array_element(objects, value, index, path, done):
    """The element index places after the one a pointer points at, as the
    pointer's [index] reads it."""
    if value["pointer"] is None or value.get("dangling") or value.get("expired"):
        raise Failure("%s: %s points at no live object: %s" % (path, done, json.dumps(value)))
    array, first = array_of(objects, value)
    name = "[%d]" % (first + index) if array is not None else None
    if array is None or name not in array["fields"]:
        raise Failure("%s: %s points at no element of an array with an element %d after it: "
                      "%s" % (path, done, index, json.dumps(value)))
    return array["fields"][name]


def field_of(entry, name, path):
    if name not in entry["fields"]:
        raise Failure("%s: %s %s has no field %r; it has %s"
                      % (path, entry["type"], entry["id"], name, sorted(entry["fields"])))
    return entry["fields"][name]


def object_id(value, path):
    """The object a value is or points at, ended or not."""
    if isinstance(value, dict) and value.get("object") is not None:
        return value["object"]
    if isinstance(value, dict) and value.get("pointer") is not None:
        return value["pointer"]
    raise Failure("%s is neither an object nor a pointer to one: %s" % (path, json.dumps(value)))


def check_fact(recording, fact):
    number = find_step(recording, fact["after"], fact.get("occurrence", 1))
    step = recording["steps"][number - 1]
    if "no_local" in fact:
        if fact["no_local"] in step["locals"]:
            raise Failure("after line %d (%s), %s should have ended, and is %s"
                          % (step["line"], step["source"], fact["no_local"],
                             json.dumps(step["locals"][fact["no_local"]])))
        return
    path = fact["path"]
    value = resolve(step, path)
    where = "after line %d (%s), %s" % (step["line"], step["source"], path)
    if "is" in fact:
        kinds = {
            "dangling": isinstance(value, dict) and value.get("pointer") is not None
            and value.get("dangling") is True and not value.get("expired"),
            "expired": isinstance(value, dict) and value.get("pointer") is not None
            and value.get("expired") is True and not value.get("dangling"),
            "null": value == {"pointer": None},
            "live": isinstance(value, dict) and value.get("pointer") is not None
            and not value.get("dangling") and not value.get("expired"),
            "object": isinstance(value, dict) and "object" in value,
            "past_end": value == {"past_end": True},
        }
        if fact["is"] not in kinds:
            raise Failure("unknown kind %r in a fact" % fact["is"])
        if not kinds[fact["is"]]:
            raise Failure("%s should be %s, but is %s" % (where, fact["is"], json.dumps(value)))
    elif "equals" in fact:
        if value != fact["equals"]:
            raise Failure("%s should be %s, but is %s"
                          % (where, json.dumps(fact["equals"]), json.dumps(value)))
    elif "elements" in fact:
        objects = {entry["id"]: entry for entry in step["objects"]}
        array, first = (None, None) if not isinstance(value, dict) or "pointer" not in value \
            or value.get("dangling") else array_of(objects, value)
        count = None if array is None else len(array["fields"])
        if first != 0 or count != fact["elements"]:
            raise Failure("%s should point at the first of %d elements of an array, but is %s%s"
                          % (where, fact["elements"], json.dumps(value),
                             "" if array is None else ", element %d of %s, of %d elements"
                             % (first, array["id"], count)))
    elif "count" in fact:
        if not isinstance(value, list) or len(value) != fact["count"]:
            raise Failure("%s should hold %d, but is %s"
                          % (where, fact["count"], json.dumps(value)))
    elif "same_object" in fact or "other_object" in fact:
        other = fact.get("same_object", fact.get("other_object"))
        other_step = step
        if "other_after" in fact:
            other_step = recording["steps"][find_step(recording, fact["other_after"]) - 1]
            other_where = "%s after line %d (%s)" % (other, other_step["line"],
                                                     other_step["source"])
        else:
            other_where = other
        other_value = resolve(other_step, other)
        same = object_id(value, path) == object_id(other_value, other)
        if same != ("same_object" in fact):
            raise Failure("%s should be %s object as %s, but %s %s and %s %s"
                          % (where, "the same" if "same_object" in fact else "another",
                             other_where, path, json.dumps(value), other,
                             json.dumps(other_value)))
    else:
        raise Failure("a fact without a check: %s" % json.dumps(fact))


def check_every_step(recording, rule):
    if rule != "no dangling field":
        raise Failure("unknown rule %r" % rule)
    for step in recording["steps"]:
        for entry in step["objects"]:
            for name, value in entry["fields"].items():
                for item in value if isinstance(value, list) else [value]:
                    if isinstance(item, dict) and item.get("dangling"):
                        raise Failure("after line %d (%s), %s %s's field %s dangles: %s"
                                      % (step["line"], step["source"], entry["type"],
                                         entry["id"], name, json.dumps(item)))


def run_facts(facts, recording):
    failures = []
    if facts["example"] != recording["example"]:
        failures.append("the facts are of %s, the recording of %s"
                        % (facts["example"], recording["example"]))
    if not facts.get("facts"):
        failures.append("the facts file states no fact")
    for fact in facts.get("facts", []):
        try:
            check_fact(recording, fact)
        except Failure as failure:
            failures.append(str(failure))
    for rule in facts.get("every_step", []):
        try:
            check_every_step(recording, rule)
        except Failure as failure:
            failures.append(str(failure))
    return failures


# ---- The README ------------------------------------------------------------

def section_step_block(readme, heading):
    """The first text block in a section of the README."""
    found = [each for each in readme.headings if each.text == heading]
    if len(found) != 1:
        raise Failure("the README should have one section %r, and has %d"
                      % (heading, len(found)))
    first, last = readme.section(found[0])
    texts = [block.contents for block in readme.code_blocks
             if block.info == "text" and first <= block.line <= last]
    if not texts:
        raise Failure("the README's section %r shows no step in a text block" % heading)
    return texts[0]


def check_readme_step(facts, recording, readme, render):
    named = facts["readme"]
    number = find_step(recording, named["after"], named.get("occurrence", 1))
    shown = section_step_block(readme, named["section"])
    expected = subprocess.run([sys.executable, render, "step", recording["path"], str(number)],
                              capture_output=True, text=True, check=True).stdout
    if shown != expected:
        raise Failure("the README's step differs from step %d of the recording.\n"
                      "The README shows:\n%s\nThe recording gives:\n%s"
                      % (number, shown, expected))


# ---- Flowcharts ------------------------------------------------------------
#
# A diagram of the facts file names the README's flowchart by its place
# among the flowcharts ("flowchart": 1 is the first), the lines it shows,
# and how a node's label is made from an object:
#   {"flowchart": n, ["recording": name,] "kind": "links" | "copies" | "owners",
#    "after": [sources of lines], or "subgraphs": {subgraph id: source},
#    "labels": {type: template}, ["copy_labels": {type: template},]
#    ["originals_class": class name]}
# In a template, {local} is the local's name, {field} a field's value, and
# {list.field} the values of that field of each element of a list, through
# pointers or not, joined by spaces. A value that differs between the lines
# is written "first, then second".
# Kind "links": every node is a local of main, and every edge a pointer
# (a -- field --> b, or a --> b through any field), or a pair of them
# (a <--> b, a <-- caption --> b); every pointer between two drawn objects
# is drawn, and every local is.
# Kind "copies": the roots are the locals, and a --> b says that b is the
# next copy held by value in a; every copy is drawn.
# Kind "owners": a node "main: <local>" is a local of main, and its edge
# (a -- caption --> b) leads to the object that the local points at, which
# is drawn as its own node, labelled from the object; a dotted edge between
# two objects (a -. caption .-> b) is a pointer that a holds to b. Every
# local that points at an object is drawn, and every pointer between two
# drawn objects. Only this kind reads dotted edges.

NODE = r'([A-Za-z_]\w*)(?:\["([^"]*)"\])?'
EDGE = re.compile(r"^\s*" + NODE + r"\s*(<)?--(?:\s*([^->]+?)\s*--)?>\s*" + NODE + r"\s*$")
DOTTED = re.compile(r"^\s*" + NODE + r"\s*-\.(?:\s*(.+?)\s*\.)?->\s*" + NODE + r"\s*$")
ALONE = re.compile(r"^\s*" + NODE + r"\s*$")
LOCAL_NODE = "main: "


def parse_flowchart(contents):
    """The nodes, edges, subgraphs and classes of a flowchart, and its dotted
    edges as (first, second)."""
    nodes, edges, groups, classes, dotted = {}, [], {}, {}, []
    group = None
    for raw in contents.split("\n")[1:]:
        line = raw.strip()
        if not line or line.startswith("%%") or line.startswith("direction") or \
                line.startswith("classDef") or "~~~" in line:
            continue
        subgraph = re.match(r'^subgraph\s+(\w+)', line)
        if subgraph:
            group = subgraph.group(1)
            continue
        if line == "end":
            group = None
            continue
        assigned = re.match(r"^class\s+([\w,]+)\s+(\w+)$", line)
        if assigned:
            for name in assigned.group(1).split(","):
                classes.setdefault(assigned.group(2), set()).add(name)
            continue
        edge = EDGE.match(line)
        alone = ALONE.match(line)
        dots = DOTTED.match(line)
        if dots:
            first, first_label, _, second, second_label = dots.groups()
            for name, label in ((first, first_label), (second, second_label)):
                if label is not None:
                    nodes[name] = label
                    groups[name] = group
            dotted.append((first, second))
        elif edge:
            first, first_label, both, caption, second, second_label = edge.groups()
            for name, label in ((first, first_label), (second, second_label)):
                if label is not None:
                    nodes[name] = label
                    groups[name] = group
            edges.append((first, second, caption, both is not None))
        elif alone and alone.group(2) is not None:
            nodes[alone.group(1)] = alone.group(2)
            groups[alone.group(1)] = group
        else:
            raise Failure("cannot read the flowchart's line %r" % raw)
    for first, second in [edge[:2] for edge in edges] + dotted:
        for name in (first, second):
            if name not in nodes:
                raise Failure("the flowchart's node %s has no label" % name)
    return nodes, edges, groups, classes, dotted


def flowcharts(readme):
    return [block.contents for block in readme.code_blocks
            if block.info == "mermaid" and block.contents.lstrip().startswith("flowchart")]


def is_live_pointer(value):
    """A pointer to a live object: not null, not dangling, not an expired weak_ptr."""
    return isinstance(value, dict) and bool(value.get("pointer")) and \
        not value.get("dangling") and not value.get("expired")


class View:
    """The objects of main at one step, as a diagram sees them."""

    def __init__(self, step):
        self.step = step
        self.objects = {entry["id"]: entry for entry in step["objects"]}

    def local_object(self, name):
        value = self.step["locals"][name]
        if isinstance(value, dict) and value.get("object"):
            return value["object"]
        if is_live_pointer(value):
            return value["pointer"]
        return None

    def drawable_locals(self):
        return [name for name in self.step["locals"] if self.local_object(name) is not None]

    def element(self, value):
        if isinstance(value, dict):
            if value.get("object"):
                return self.objects.get(value["object"])
            if is_live_pointer(value):
                return self.objects.get(value["pointer"])
        return None

    def field_text(self, object_id, field):
        entry = self.objects[object_id]
        if "." in field:
            listed, inner = field.split(".", 1)
            items = entry["fields"][listed]
            return " ".join(str(self.element(item)["fields"][inner]) for item in items)
        return str(entry["fields"][field])

    def pointers(self, object_id):
        """(field, target) of every live pointer that an object holds."""
        found = []
        for name, value in self.objects[object_id]["fields"].items():
            for item in value if isinstance(value, list) else [value]:
                if is_live_pointer(item):
                    found.append((name, item["pointer"]))
        return found

    def copies(self, object_id):
        found = []
        for value in self.objects[object_id]["fields"].values():
            for item in value if isinstance(value, list) else [value]:
                if isinstance(item, dict) and item.get("object"):
                    found.append(item["object"])
        return found


def label_of(views, template, local, object_ids):
    """A template filled from the same object at each of the views."""

    def fill(match):
        key = match.group(1)
        if key == "local":
            return local
        values = []
        for view, object_id in zip(views, object_ids):
            text = view.field_text(object_id, key)
            if text not in values:
                values.append(text)
        return ", then ".join(values)

    return re.sub(r"\{([\w.]+)\}", fill, template)


def check_links(views, nodes, edges, diagram, names):
    """Each node is a local; each edge a pointer; and nothing is left out."""
    view = views[0]
    matched = {}
    for node in names:
        candidates = []
        for local in view.drawable_locals():
            ids = [v.local_object(local) for v in views]
            template = diagram["labels"].get(view.objects[ids[0]]["type"])
            if template is not None and label_of(views, template, local, ids) == nodes[node]:
                candidates.append(local)
        if len(candidates) != 1:
            expected = []
            for local in view.drawable_locals():
                ids = [v.local_object(local) for v in views]
                template = diagram["labels"].get(view.objects[ids[0]]["type"], "?")
                expected.append(label_of(views, template, local, ids))
            raise Failure("the node %s[%r] is no local of main, as the recording labels "
                          "them: %s" % (node, nodes[node], expected))
        matched[node] = candidates[0]
    missing = set(view.drawable_locals()) - set(matched.values())
    if missing:
        raise Failure("the flowchart leaves out the locals %s" % sorted(missing))
    for each in views:
        ids = {node: each.local_object(local) for node, local in matched.items()}
        drawn = set()
        for first, second, caption, both in edges:
            if first not in ids or second not in ids:
                continue
            for source, target in ((first, second), (second, first)) if both else \
                    ((first, second),):
                links = [field for field, pointee in each.pointers(ids[source])
                         if pointee == ids[target]]
                if caption and not both:
                    links = [field for field in links if field == caption]
                if not links:
                    raise Failure("after line %d (%s), %s (%s) holds no pointer%s to %s (%s), "
                                  "which the flowchart draws"
                                  % (each.step["line"], each.step["source"], source,
                                     matched[source], " " + caption if caption and not both
                                     else "", target, matched[target]))
                drawn.add((ids[source], ids[target]))
        by_id = {object_id: node for node, object_id in ids.items()}
        for node, object_id in ids.items():
            for field, target in each.pointers(object_id):
                if target in by_id and (object_id, target) not in drawn:
                    raise Failure("after line %d (%s), %s's %s points at %s, which the "
                                  "flowchart does not draw"
                                  % (each.step["line"], each.step["source"], matched[node],
                                     field, matched[by_id[target]]))


def check_copies(views, nodes, edges, classes, diagram):
    """The roots are the locals; each node's edges are its copies, in order."""
    view = views[0]
    children = {}
    has_parent = set()
    for first, second, _, _ in edges:
        children.setdefault(first, []).append(second)
        has_parent.add(second)
    roots = [node for node in nodes if node not in has_parent]

    def compare(node, object_ids, name):
        entry = view.objects[object_ids[0]]
        if name is None:
            template = diagram["copy_labels"].get(entry["type"], "?")
        else:
            template = diagram["labels"].get(entry["type"], "?")
        expected = label_of(views, template, name or "", object_ids)
        if nodes[node] != expected:
            raise Failure("the node %s should read %r, from the recording, and reads %r"
                          % (node, expected, nodes[node]))
        copies = [v.copies(i) for v, i in zip(views, object_ids)]
        drawn = children.get(node, [])
        if any(len(c) != len(drawn) for c in copies):
            raise Failure("the node %s (%r) has %d copies drawn, and holds %s"
                          % (node, nodes[node], len(drawn), [len(c) for c in copies]))
        for index, child in enumerate(drawn):
            compare(child, [c[index] for c in copies], None)

    locals_drawn = []
    for root in roots:
        found = None
        for local in view.drawable_locals():
            ids = [v.local_object(local) for v in views]
            template = diagram["labels"].get(view.objects[ids[0]]["type"])
            if template is not None and label_of(views, template, local, ids) == nodes[root]:
                found = local
        if found is None:
            raise Failure("the root %s[%r] is no local of main" % (root, nodes[root]))
        locals_drawn.append(found)
        compare(root, [v.local_object(found) for v in views], found)
    missing = set(view.drawable_locals()) - set(locals_drawn)
    if missing:
        raise Failure("the flowchart leaves out the locals %s" % sorted(missing))
    if "originals_class" in diagram and classes.get(diagram["originals_class"], set()) != set(roots):
        raise Failure("the class %s should mark the roots %s, and marks %s"
                      % (diagram["originals_class"], sorted(roots),
                         sorted(classes.get(diagram["originals_class"], set()))))


def check_owners(views, nodes, edges, dotted, diagram):
    """Each "main: <local>" node is a local, its edge leads to its object,
    and each dotted edge is a pointer between two objects."""
    locals_drawn = {node: label[len(LOCAL_NODE):] for node, label in nodes.items()
                    if label.startswith(LOCAL_NODE)}
    for each in views:
        where = "after line %d (%s)" % (each.step["line"], each.step["source"])
        for node, local in locals_drawn.items():
            if local not in each.drawable_locals():
                raise Failure("%s, the node %s (%r) is no local of main that points at an "
                              "object; those are %s"
                              % (where, node, nodes[node], each.drawable_locals()))
        missing = set(each.drawable_locals()) - set(locals_drawn.values())
        if missing:
            raise Failure("%s, the flowchart leaves out the locals %s" % (where, sorted(missing)))
    ids = {}  # node -> the object's id at each view
    for first, second, _, both in edges:
        if first not in locals_drawn or second in locals_drawn or both:
            raise Failure("the edge %s --> %s should lead from a local of main to an object"
                          % (first, second))
        ids[second] = [each.local_object(locals_drawn[first]) for each in views]
    for node in nodes:
        if node not in locals_drawn and node not in ids:
            raise Failure("the node %s (%r) is no object that a local of main points at"
                          % (node, nodes[node]))
    for node, object_ids in ids.items():
        entry = views[0].objects[object_ids[0]]
        expected = label_of(views, diagram["labels"].get(entry["type"], "?"), "", object_ids)
        if nodes[node] != expected:
            raise Failure("the node %s should read %r, from the recording, and reads %r"
                          % (node, expected, nodes[node]))
    for index, each in enumerate(views):
        where = "after line %d (%s)" % (each.step["line"], each.step["source"])
        drawn = {node: object_ids[index] for node, object_ids in ids.items()}
        for first, second in dotted:
            if first not in drawn or second not in drawn:
                raise Failure("the dotted edge %s -.-> %s should join two objects"
                              % (first, second))
            if drawn[second] not in [target for _, target in each.pointers(drawn[first])]:
                raise Failure("%s, %s (%s) holds no pointer to %s (%s), which the flowchart "
                              "draws" % (where, first, nodes[first], second, nodes[second]))
        by_id = {object_id: node for node, object_id in drawn.items()}
        for node, object_id in drawn.items():
            for field, target in each.pointers(object_id):
                if target in by_id and (node, by_id[target]) not in dotted:
                    raise Failure("%s, %s's %s points at %s, which the flowchart does not "
                                  "draw" % (where, nodes[node], field, nodes[by_id[target]]))


def check_flowchart(diagram, recordings, readme):
    charts = flowcharts(readme)
    if diagram["flowchart"] > len(charts):
        raise Failure("the README has %d flowcharts, not %d" % (len(charts), diagram["flowchart"]))
    nodes, edges, groups, classes, dotted = parse_flowchart(charts[diagram["flowchart"] - 1])
    if dotted and diagram["kind"] != "owners":
        raise Failure("only a flowchart of kind owners may have dotted edges")
    recording = recordings[diagram.get("recording", "")]
    parts = diagram["subgraphs"].items() if "subgraphs" in diagram else [(None, diagram["after"])]
    for group, after in parts:
        afters = after if isinstance(after, list) else [after]
        views = [View(recording["steps"][find_step(recording, a) - 1]) for a in afters]
        names = [node for node in nodes if groups.get(node) == group]
        if not names:
            raise Failure("the flowchart has no node in %s" % (group or "it"))
        part_edges = [edge for edge in edges if edge[0] in names]
        if diagram["kind"] == "links":
            check_links(views, nodes, part_edges, diagram, names)
        elif diagram["kind"] == "owners":
            check_owners(views, {n: nodes[n] for n in names}, part_edges,
                         [d for d in dotted if d[0] in names], diagram)
        else:
            check_copies(views, {n: nodes[n] for n in names}, part_edges, classes, diagram)


def run_readme(facts, recording, readme_path, render, others):
    failures = []
    readme = markdown.read_file(readme_path)
    if "readme" not in facts:
        failures.append("the facts file names no step for the README to show")
    else:
        try:
            check_readme_step(facts, recording, readme, render)
        except Failure as failure:
            failures.append(str(failure))
    recordings = {"": recording}
    recordings.update(others)
    for diagram in facts.get("diagrams", []):
        try:
            check_flowchart(diagram, recordings, readme)
        except Failure as failure:
            failures.append("flowchart %d: %s" % (diagram["flowchart"], failure))
    return failures


def main(arguments):
    try:
        if len(arguments) == 3 and arguments[0] == "facts":
            facts, recording = load(arguments[1]), load(arguments[2])
            failures = run_facts(facts, recording)
            checked = "%d facts" % len(facts.get("facts", []))
        elif len(arguments) >= 5 and arguments[0] == "readme":
            facts, recording = load(arguments[1]), load(arguments[2])
            recording["path"] = arguments[2]
            others = {}
            for other in arguments[5:]:
                name, path = other.split("=", 1)
                others[name] = load(path)
            failures = run_readme(facts, recording, arguments[3], arguments[4], others)
            checked = "the README's step and %d flowcharts" % len(facts.get("diagrams", []))
        else:
            sys.stderr.write(__doc__)
            return 2
    except (Failure, KeyError, ValueError, OSError, markdown.CmarkError) as error:
        failures = ["%s: %s" % (type(error).__name__, error)]
        checked = "nothing"
    if failures:
        for failure in failures:
            print("FAIL: " + failure)
        return 1
    print("%s: %s hold" % (facts["example"], checked))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
