#!/usr/bin/env python3
"""The README checks and handouts, without PYTHONPATH: see office/readme.py.

    python3 tools/readme.py check one_to_one/README.md
    python3 tools/readme.py handout one_to_one/README.md build/handouts/one_to_one
"""

import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from office import readme  # noqa: E402

if __name__ == "__main__":
    sys.exit(readme.main())
