"""The pictures of tools/objects/render.py draw at most DRAWN_INSIDE
objects held by value inside each outermost box, and count the rest, so
that a long vector stays legible and no object goes unmentioned."""

import re
import sys
import unittest

from office import PROJECT_DIR

sys.path.insert(0, str(PROJECT_DIR / "tools" / "objects"))
import render  # noqa: E402 (found on the path above)


def desk(object_id, number=7):
    return {"id": object_id, "type": "Desk", "fields": {"number": number}}


def recording(locals_json, objects):
    return {"example": "limits", "steps": [{"line": 1, "source": "f();", "locals": locals_json,
                                            "objects": objects}]}


def drawn(dot_source, box):
    """The ids of the objects drawn inside the box of one node, and the
    number of those it says are not drawn."""
    node = re.search(r'^\s*"s1-%s" \[id=.*$' % re.escape(box), dot_source, re.MULTILINE)
    ids = re.findall(r'ID="s1-(o\d+)"', node.group(0))
    more = re.findall(r"\+ (\d+) more not drawn", node.group(0))
    return ids, sum(int(count) for count in more)


class DrawnInside(unittest.TestCase):
    def test_each_outermost_box_draws_at_most_its_limit_and_counts_the_rest(self):
        limit = render.DRAWN_INSIDE
        desks = [desk("o%d" % number) for number in range(1, limit + 5)]
        shelves = []  # shelves, each holding one desk: two objects each
        for number in range(limit + 2):
            shelf_id, desk_id = "o%d" % (100 + 2 * number), "o%d" % (101 + 2 * number)
            shelves.append({"id": shelf_id, "type": "Shelf",
                            "fields": {"desk": {"object": desk_id}}})
            shelves.append(desk(desk_id))
        room = {"id": "o99", "type": "Room",
                "fields": {"shelves": [{"object": entry["id"]} for entry in shelves
                                       if entry["type"] == "Shelf"]}}
        # name: (recording, the box, objects inside it in all, drawn inside it)
        cases = {
            "a local vector": (
                recording({"desks": [{"object": entry["id"]} for entry in desks]}, desks),
                "local-desks", len(desks), limit),
            "a vector that fits": (
                recording({"desks": [{"object": entry["id"]} for entry in desks[:limit]]},
                          desks[:limit]), "local-desks", limit, limit),
            "objects inside objects": (
                recording({"room": {"pointer": "o99"}}, [room] + shelves), "o99",
                1 + len(shelves), 1 + limit),
        }
        for name, (data, box, total, inside) in cases.items():
            with self.subTest(name):
                step = data["steps"][0]
                dot_source = render.Picture(render.State(step), 1, {}).dot()
                ids, more = drawn(dot_source, box)
                self.assertEqual(len(ids), inside, ids)
                self.assertEqual(len(ids) + more, total)


if __name__ == "__main__":
    unittest.main()
