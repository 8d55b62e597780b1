#!/usr/bin/env python3
"""Records one program's main under gdb and draws the recording.

    draw.py --gdb <gdb> --dot <dot> <program> <main.cpp> <name> <out-dir>

writes <out-dir>/<name>.json, .txt and .html, the recording named <name>
(which may start with a folder, as mine/<example> does). gdb's own
messages are shown only if it fails. Exit status 0 if all three are
written, 1 otherwise.
"""

import argparse
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="draw.py", description=__doc__.splitlines()[0])
    parser.add_argument("--gdb", default="gdb")
    parser.add_argument("--dot", default="dot")
    parser.add_argument("program")
    parser.add_argument("source", help="the program's main.cpp")
    parser.add_argument("name")
    parser.add_argument("out_dir", type=Path)
    arguments = parser.parse_args(argv)

    name, out_dir = arguments.name, arguments.out_dir
    recording = out_dir / f"{name}.json"
    recording.parent.mkdir(parents=True, exist_ok=True)
    if recording.exists():
        recording.unlink()
    recorded = subprocess.run(
        [arguments.gdb, "-nx", "-batch", "-x", str(HERE / "record.py"),
         "-ex", f"record-objects {recording} {name}", arguments.program],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    if recorded.returncode != 0 or not recording.is_file():
        output = recorded.stdout.decode("utf-8", "replace")
        print(f"Recording {name} under gdb failed (exit status {recorded.returncode}):\n{output}",
              file=sys.stderr)
        return 1
    for form, rest in (("txt", [str(out_dir / f"{name}.txt")]),
                       ("html", [arguments.source, str(out_dir / f"{name}.html"),
                                 "--dot", arguments.dot])):
        drawn = subprocess.run([sys.executable, str(HERE / "render.py"), form, str(recording)]
                               + rest, check=False)
        if drawn.returncode != 0:
            print(f"Drawing {name} as {form} failed (exit status {drawn.returncode})",
                  file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
