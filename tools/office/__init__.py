"""The project's own tools and checks, in Python 3 with its standard library.

Each module with a command line runs as ``python3 -m office.<module>``, with
the folder ``tools`` of the project on ``PYTHONPATH``; the build sets both.
"""

from pathlib import Path

# The project's top folder: tools/office/ is two levels below it.
PROJECT_DIR = Path(__file__).resolve().parents[2]
