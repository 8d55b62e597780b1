"""The figures that the READMEs give as counted: the copies held in each
table of bench/README.md, and in the chart of them in many_to_many/README.md,
are what linking the many_to_many classes in the same patterns holds, as the
program copies_held (tests/docs/copies_held.cpp) counts it. (The byte counts
and times depend on the standard library and the machine; the copies do
not.)

    python3 -m office.figures --copies-held PROGRAM [--bench FILE] [--chart FILE]

The bench tables are those whose second header is "copies held", two for
each pattern in the order of PATTERNS, first as copies, then by pointer,
which holds none. Every label of the chart names a pattern, its size and
the copies held, and its bar is log10 of those copies, to two decimals.
Exit status 0 if every figure holds, 1 if one does not (each is said), 2
for a usage error.
"""

import argparse
import math
import re
import sys
from pathlib import Path
from typing import List, Tuple

from office import PROJECT_DIR, markdown, process

# The patterns of tests/link_patterns, by the names that copies_held reads.
PATTERNS = ("office_with_n_secretaries", "secretary_with_n_offices", "pair_relinked", "k_by_k")
LABEL = re.compile(r'"(?:1 office, (?P<office_with_n_secretaries>\d+) secretaries'
                   r"|1 secretary, (?P<secretary_with_n_offices>\d+) offices"
                   r"|1 pair, (?P<pair_relinked>\d+) links"
                   r'|(?P<k_by_k>\d+) by (?P=k_by_k)) \((?P<copies>[\d,]+)\)"')

# A figure: the pattern and size it is of, where it stands, what it says,
# and how it is computed from the copies held.
Figure = Tuple[str, int, str, str, str]


def with_commas(n: int) -> str:
    return f"{n:,}"


def bench_figures(path: str) -> Tuple[List[Figure], List[str]]:
    """Each row of the tables of copies held."""
    document = markdown.read_file(path)
    figures, problems = [], list(f"{path}: {error}" for error in document.errors)
    tables = [table for table in document.tables
              if len(table.rows[0]) > 1 and table.rows[0][1] == "copies held"]
    if len(tables) != 2 * len(PATTERNS):
        problems.append(f"{path}: {len(tables)} tables of copies held; there are two for each "
                        f"of the {len(PATTERNS)} patterns, as copies and by pointer")
    for at, table in enumerate(tables[:2 * len(PATTERNS)]):
        pattern, by_pointer = PATTERNS[at // 2], at % 2 == 1
        for row, line in zip(table.rows[1:], table.row_lines[1:]):
            if not re.fullmatch(r"\d+", row[0]):
                problems.append(f"{path}: line {line}: '{row[0]}' is no size")
                continue
            figures.append((pattern, int(row[0]), f"{path}: line {line}: {pattern}"
                            + (" by pointer" if by_pointer else "") + f", n = {row[0]}",
                            row[1], "none" if by_pointer else "count"))
    return figures, problems


def chart_figures(path: str) -> Tuple[List[Figure], List[str]]:
    """Each label of the chart of copies held, and its bar."""
    document = markdown.read_file(path)
    problems = list(f"{path}: {error}" for error in document.errors)
    charts = [block for block in document.code_blocks
              if block.info == "mermaid" and "xychart" in block.contents]
    if not charts:
        return [], problems + [f"{path}: no chart of the copies held"]
    chart = charts[-1]
    axis = re.search(r"x-axis \[(.*)\]", chart.contents)
    bars = re.search(r"bar \[(.*)\]", chart.contents)
    if axis is None or bars is None:
        return [], problems + [f"{path}: line {chart.line}: the chart has no x-axis or no bars"]
    labels = re.findall(r'"[^"]*"', axis.group(1))
    values = [value.strip() for value in bars.group(1).split(",")]
    if len(labels) != len(values):
        problems.append(f"{path}: line {chart.line}: the chart has {len(labels)} labels and "
                        f"{len(values)} bars")
    figures = []
    for label, value in zip(labels, values):
        found = LABEL.fullmatch(label)
        if found is None:
            problems.append(f"{path}: line {chart.line}: the chart's label {label} names no "
                            "pattern, size and copies held")
            continue
        pattern = next(name for name in PATTERNS if found.group(name))
        size = int(found.group(pattern))
        where = f"{path}: line {chart.line}: the chart's label {label}"
        figures.append((pattern, size, where, found.group("copies"), "count"))
        figures.append((pattern, size, f"{path}: line {chart.line}: the bar of {label}", value,
                        "log10"))
    return figures, problems


def counted(program: str, figures: List[Figure]) -> Tuple[List[int], List[str]]:
    """What copies_held counts for each figure's pattern and size."""
    arguments = [str(word) for pattern, size, *_ in figures for word in (pattern, size)]
    if not arguments:
        return [], []
    finished = process.run([program, *arguments], timeout=60)
    counts = finished.stdout.decode("ascii", "replace").split()
    if finished.status != 0 or len(counts) != len(figures):
        return [], [f"{program} {finished.describe()}, with {len(counts)} counts for "
                    f"{len(figures)} figures: {finished.stderr.decode('utf-8', 'replace')}"]
    return [int(count) for count in counts], []


def check(program: str, bench: str, chart: str) -> Tuple[List[str], str]:
    figures, problems = bench_figures(bench)
    more, found = chart_figures(chart)
    figures += more
    problems += found
    counts, found = counted(program, figures)
    problems += found
    for (pattern, size, where, shown, how), count in zip(figures, counts):
        expected = {"none": with_commas(0), "count": with_commas(count),
                    "log10": f"{math.log10(count):.2f}" if count else "0"}[how]
        if shown != expected and how == "none":
            problems.append(f"{where} shows {shown}; linked by pointer, it holds no copy, so 0")
        elif shown != expected:
            problems.append(f"{where} shows {shown}; linking holds {with_commas(count)} copies"
                            + (f", so it is {expected}" if how == "log10" else ""))
    return problems, (f"{len(figures)} figures of copies held in {bench} and {chart} are what "
                      "linking holds")


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m office.figures",
                                     description="Checks the copies held that the READMEs give.")
    parser.add_argument("--copies-held", required=True, help="the copies_held program")
    parser.add_argument("--bench", default=str(PROJECT_DIR / "bench" / "README.md"))
    parser.add_argument("--chart", default=str(PROJECT_DIR / "many_to_many" / "README.md"))
    args = parser.parse_args(sys.argv[1:] if argv is None else argv)
    try:
        problems, summary = check(args.copies_held, args.bench, args.chart)
    except OSError as error:
        problems = [f"{error.filename}: cannot be read: {error.strerror}"]
    except markdown.CmarkError as error:
        problems = [str(error)]
    if problems:
        sys.stderr.write("".join(problem + "\n" for problem in problems))
        return 1
    print(summary)
    return 0


if __name__ == "__main__":
    sys.exit(main())
