"""Grades a class: each student's folder built in the place of one example
and scored on that example's tests.

    python3 tools/grade.py --example EXAMPLE --submissions FOLDER --results FOLDER [options]

(or python3 -m office.grading.grade, with tools/ on PYTHONPATH). The options
and their defaults are listed by --help; TEACHING.md says what each does.
Exit status: 0 when every folder was graded (whatever its marks), 1 when
nothing could be graded, 2 for a usage error.
"""

import argparse
import os
import sys
import time
from pathlib import Path

from office import PROJECT_DIR, examples
from office.grading import engine, report
from office.grading.sandbox import Limits


def add_limit_options(parser: argparse.ArgumentParser) -> None:
    limits = Limits()
    parser.add_argument("--timeout", type=float, default=limits.test,
                        help="seconds for each unit and output test (%(default)s)")
    parser.add_argument("--slow-timeout", type=float, default=limits.slow_test,
                        help="seconds for each valgrind test and each build as one standard "
                             "(%(default)s)")
    parser.add_argument("--build-timeout", type=float, default=limits.build,
                        help="seconds for a student's interface probe and build (%(default)s)")
    parser.add_argument("--configure-timeout", type=float, default=limits.configure,
                        help="seconds for configuring and building the project's own example, "
                             "once (%(default)s)")
    parser.add_argument("--memory", type=int, default=limits.memory_mb,
                        help="MiB of address space for each process (%(default)s)")
    parser.add_argument("--processes", type=int, default=limits.processes,
                        help="processes and threads in a sandbox at once (%(default)s)")
    parser.add_argument("--file-size", type=int, default=limits.file_size_mb,
                        help="MiB of the largest file a process may write (%(default)s)")
    parser.add_argument("--cpu-time", type=int, default=limits.cpu_seconds,
                        help="seconds of processor time of each process (%(default)s)")
    parser.add_argument("--cxx", help="the C++ compiler (the project's default if not given)")
    parser.add_argument("--valgrind", help="valgrind (found on the PATH if not given)")
    parser.add_argument("--cmake-arg", action="append", default=[], dest="cmake_args",
                        help="an extra argument for configuring the project; may be repeated")


def limits_of(args) -> Limits:
    return Limits(memory_mb=args.memory, processes=args.processes, file_size_mb=args.file_size,
                  cpu_seconds=args.cpu_time, configure=args.configure_timeout,
                  build=args.build_timeout, test=args.timeout, slow_test=args.slow_timeout)


def cores() -> int:
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def parse(argv):
    parser = argparse.ArgumentParser(prog="python3 tools/grade.py",
                                     description="Grades a class of student folders as one "
                                                 "example.")
    parser.add_argument("--example", required=True)
    parser.add_argument("--submissions", type=Path, required=True,
                        help="the folder of the student folders, one per student")
    parser.add_argument("--results", type=Path, required=True)
    parser.add_argument("--jobs", type=int, default=cores(),
                        help="students graded at a time (the cores this process may use)")
    parser.add_argument("--work-dir", type=Path,
                        help="where each student is built (RESULTS/.build if not given)")
    parser.add_argument("--no-sandbox", action="store_true",
                        help="run each step without bubblewrap, for a grader that already runs "
                             "each student in a container of its own")
    parser.add_argument("--roster", type=Path,
                        help="a CSV of folder,id: RESULTS/grades.csv then holds id,score")
    parser.add_argument("--rubric", type=Path,
                        help="the rubric (tools/grading/rubrics/EXAMPLE.json if not given)")
    parser.add_argument("--project", type=Path, default=PROJECT_DIR, help=argparse.SUPPRESS)
    parser.add_argument("--bwrap", default="bwrap", help="the bubblewrap command (%(default)s)")
    add_limit_options(parser)
    return parser.parse_args(argv)


def main(argv=None) -> int:
    args = parse(sys.argv[1:] if argv is None else argv)
    project = args.project.resolve()
    if args.example not in examples.names(project):
        print(f"{args.example} is not an example of this project: "
              + ", ".join(examples.names(project)), file=sys.stderr)
        return 2
    submissions = args.submissions.resolve()
    if not submissions.is_dir():
        print(f"--submissions: {submissions} is not a folder", file=sys.stderr)
        return 2
    results_dir = args.results.resolve()
    work = (args.work_dir or results_dir / ".build").resolve()
    students = sorted((entry.name, entry) for entry in submissions.iterdir()
                      if entry.is_dir() and not entry.name.startswith("."))
    if not students:
        print(f"{submissions} holds no student folder", file=sys.stderr)
        return 2
    roster = None
    if args.roster is not None:
        try:
            roster = report.read_roster(args.roster)
        except (OSError, ValueError) as error:
            print(f"--roster: {error}", file=sys.stderr)
            return 2
    results_dir.mkdir(parents=True, exist_ok=True)
    work.mkdir(parents=True, exist_ok=True)
    settings = engine.Settings(project=project, example=args.example, work=work, cxx=args.cxx,
                               valgrind=args.valgrind, cmake_args=args.cmake_args,
                               limits=limits_of(args), use_bwrap=not args.no_sandbox,
                               hidden=[work, results_dir, submissions], rubric=args.rubric,
                               bwrap=args.bwrap)
    sandbox = "bubblewrap" if settings.use_bwrap else "none"
    started = time.monotonic()
    try:
        reference = engine.prepare(settings)
        groups = engine.load_rubric(settings, reference)
    except engine.GradingError as error:
        print(error, file=sys.stderr)
        return 1
    folders = "folder" if len(students) == 1 else "folders"
    print(f"Grading {len(students)} {folders} as {args.example}, {args.jobs} at a time, "
          f"each on its {len(reference.tests)} tests, "
          + ("each step in bubblewrap's sandbox" if settings.use_bwrap else
             "WITHOUT a sandbox (--no-sandbox)"), flush=True)

    def progress(result):
        state = (f"built, {result.passed} of {len(result.verdicts)} passed, score {result.score}"
                 if result.built else f"not built: {result.problem}")
        print(f"  {result.name}: {state}", flush=True)

    def scored(result):
        result.score = engine.score_of(result, groups)
        progress(result)

    results = engine.grade_folders(settings, reference, students, args.jobs, scored)
    engine.flag_matches(results, settings, reference)
    for said in report.write_all(results, groups, args.example, results_dir, sandbox, roster):
        print(f"  note: {said}")
    built = sum(1 for result in results if result.built)
    perfect = sum(1 for result in results if result.built and result.failed == 0)
    flagged = sum(1 for result in results if result.matches)
    seconds = time.monotonic() - started
    noun = "student" if len(results) == 1 else "students"
    print(f"{len(results)} {noun} graded in {seconds:.0f} s: {built} built, {perfect} passed "
          f"every test, {flagged} flagged as copies. Sandbox: {sandbox}. "
          f"Results: {results_dir / 'summary.csv'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
