#!/usr/bin/env python3
"""Grades a class of student folders as one example of the project:

    python3 tools/grade.py --example EXAMPLE --submissions FOLDER --results FOLDER [options]

See --help, and TEACHING.md's "Grading a class"."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.dont_write_bytecode = True

from office.grading.grade import main  # noqa: E402

if __name__ == "__main__":
    sys.exit(main())
