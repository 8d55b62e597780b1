"""Lists the test cases of a unittest module, one id a line, so that the
build can register each as a test of its own.

    python3 -m office.testcases <folder> <module>

<folder> is put first on the module search path, as "python3 -m unittest"
run in it would.
"""

import sys
import unittest


def ids(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from ids(item)
        else:
            yield item.id()


def main(argv=None) -> int:
    argv = sys.argv[1:] if argv is None else argv
    if len(argv) != 2:
        print("usage: python3 -m office.testcases <folder> <module>", file=sys.stderr)
        return 2
    folder, module = argv
    sys.path.insert(0, folder)
    suite = unittest.defaultTestLoader.loadTestsFromName(module)
    found = list(ids(suite))
    # A module that fails to import is one failed test, which names it.
    if any(".failedTest" in found_id or "_FailedTest" in found_id for found_id in found):
        print(f"{module} cannot be loaded", file=sys.stderr)
        return 1
    for test_id in found:
        print(test_id)
    return 0


if __name__ == "__main__":
    sys.exit(main())
