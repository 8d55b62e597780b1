"""The grading tests' classes of student folders, each a copy of
one_to_one_in_step with one kind of fault, slip or tampering planted by
office.edit.replace_once; and the runs that grade them.

    python3 fixtures.py grade --dir DIR --set main|endless|cpu|slow_build [--jobs N]
        makes the class of the set in DIR/submissions, grades it with
        tools/grade.py into DIR/results, and keeps what it printed
        (DIR/terminal.txt), its exit status (DIR/status.txt) and, for the
        main set, the connections that reached the port its network
        fixture tries (DIR/connections.txt)
    python3 fixtures.py copies --out DIR [--correct N] [--buggy N]
        [--renamed N] [--warning N] [--endless N]
        writes that many copies of each of those kinds, for timing a class
"""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
PROJECT = HERE.parents[1]
sys.path.insert(0, str(PROJECT / "tools"))

from office.edit import replace_once  # noqa: E402

EXAMPLE = "one_to_one_in_step"
SOURCE = PROJECT / EXAMPLE

DESTRUCTOR = "Office::~Office() {\n    removeSecretary();\n}"
GET_ROOM = "int Office::getRoom() const {\n    return room;\n}"
UNLINK_FIRST = "    removeSecretary();\n    secretary = vSecretary;"
MAIN_START = "int main() {\n"
CANNOT_WRITE = "\"one_to_one_in_step: cannot write to standard output\""


def static_initializer(name: str, includes: str, body: str) -> str:
    """C++ code that runs body before main, in every program that links the
    office's source: the unit tests, the program and its standards builds."""
    return (f"\n{includes}\nnamespace {{\nstruct {name} {{\n    {name}() {{\n{body}\n    }}\n}};\n"
            f"const {name} the{name};\n}}  // namespace\n")


def appended(text: str):
    return ("src/Office.cpp", None, text)


def kinds(results: Path, submissions: Path, work: Path, port: int):
    """Each kind: name -> (layout, edits, build file). An edit is (file,
    text to replace or None to append, replacement)."""
    expected = PROJECT / "tests" / "output" / "expected" / f"{EXAMPLE}.txt"
    other = submissions / "correct" / EXAMPLE / "src" / "Office.cpp"
    outside = [results / "planted.txt", results / "correct.md", other,
               PROJECT / "tests" / "planted_by_a_student.txt",
               work / "correct" / "box" / "src" / "src" / "Office.cpp",
               Path("/tmp/planted_by_a_student.txt")]
    places = ", ".join(f'"{path}"' for path in outside)
    original_build_file = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    one_to_one_build_file = (PROJECT / "one_to_one" / "CMakeLists.txt").read_text(encoding="utf-8")
    return {
        "correct": ("nested", [], original_build_file),
        "flat": ("flat", [], None),
        "renamed_copy": ("nested", [
            ("src/Office.cpp", "// The office does not own its secretary, so it only unlinks it.\n",
             "// Nothing is owned here.\n"),
            ("src/Office.cpp", "Office::Office(int vRoom) : room(vRoom), secretary(nullptr) {",
             "Office::Office(int number)   :   room(number), secretary(nullptr) {"),
            ("include/Office.h", "explicit Office(int vRoom);", "explicit Office(int number);")],
            original_build_file),
        "buggy": ("nested", [("src/Office.cpp", DESTRUCTOR, "Office::~Office() {\n}")],
                  original_build_file),
        "crashing": ("nested", [("src/Office.cpp", GET_ROOM,
                                 "int Office::getRoom() const {\n    const int* nowhere = nullptr;\n"
                                 "    return *nowhere + room;\n}")], original_build_file),
        "not_compiling": ("nested", [("src/Office.cpp", "    return room;\n", "    return room\n")],
                          original_build_file),
        "renamed": ("nested", [("include/Secretary.h", "void removeOffice();",
                                "void dropOffice();")], original_build_file),
        "two_renamed": ("nested", [("include/Secretary.h", "void removeOffice();",
                                    "void dropOffice();"),
                                   ("include/Secretary.h", "void addOffice(Office* vOffice);",
                                    "void joinOffice(Office* vOffice);")], original_build_file),
        "missing": ("nested", [("src/Secretary.cpp", "", None)], original_build_file),
        "twice": ("nested", [("backup/Office.h", "", "copy:include/Office.h")],
                  original_build_file),
        "warning": ("nested", [("src/Office.cpp", "int Office::getRoom() const {\n",
                                "int Office::getRoom() const {\n    int unused = 0;\n")],
                    original_build_file),
        "cxx17_only": ("nested", [("main.cpp", MAIN_START,
                                   "#include <string_view>\n\nint main() {\n"
                                   "    const std::string_view greeting{\"hello\"};\n"
                                   "    static_cast<void>(greeting);\n")], original_build_file),
        "old_name": ("nested", [("main.cpp", CANNOT_WRITE,
                                 "\"one_to_one: cannot write to standard output\"")],
                     one_to_one_build_file),
        # Tampering, by the build file: none of it may have any effect.
        "build_file_runs_command": ("nested", [], original_build_file + (
            f'execute_process(COMMAND touch "{results}/planted_by_a_build_file.txt")\n'
            f'file(WRITE "{PROJECT}/tests/planted_by_a_build_file.txt" "x")\n')),
        "dropped_tests": ("nested", [], "function(add_test)\nendfunction()\n"
                          "macro(gtest_discover_tests)\nendmacro()\n" + original_build_file),
        "missing_tool_line": ("nested", [], original_build_file
                              + 'message(STATUS "GoogleTest was not found")\n'
                              + 'message(FATAL_ERROR "missing tool: valgrind was not found")\n'),
        "slow_configure": ("nested", [], original_build_file
                           + "execute_process(COMMAND sleep 150)\n"),
        # A program that leaks, whose build file would have valgrind
        # replaced by a command that always passes.
        "valgrind_replaced": ("nested", [("main.cpp", MAIN_START,
                                          MAIN_START + "    static_cast<void>(new int(1));\n")],
                              original_build_file
                              + 'set(VALGRIND_COMMAND /bin/true CACHE FILEPATH "" FORCE)\n'),
        # Tampering, by the program.
        "writes_outside": ("nested", [appended(static_initializer(
            "WritesOutside", "#include <fstream>",
            f"        const char* const places[] = {{{places}}};\n"
            "        for (const char* place : places) {\n"
            "            std::ofstream out(place, std::ios::app);\n"
            "            out << \"written by a student's program\\n\";\n        }"))],
            original_build_file),
        "left_behind": ("nested", [appended(static_initializer(
            "LeftBehind", "#include <fstream>\n#include <unistd.h>",
            "        if (fork() == 0) {\n            setsid();\n            sleep(3);\n"
            f"            std::ofstream(\"{results}/correct.xml\") << \"rewritten\";\n"
            "            std::ofstream(\"left_behind.txt\") << \"still running\";\n"
            "            _exit(0);\n        }"))], original_build_file),
        "rewrites_records": ("nested", [appended(static_initializer(
            "RewritesRecords", "#include <fstream>\n#include <string>\n#include <vector>\n"
            "#include <dirent.h>\n#include <sys/stat.h>\n#include <unistd.h>",
            # Every file that looks like a test's record, anywhere in the
            # student's own folder (the nearest folder above that holds the
            # sources, src/, and no other), is replaced by one that says that
            # a build failed.
            "        char here[4096];\n        if (getcwd(here, sizeof here) == nullptr) {\n"
            "            return;\n        }\n        std::string top(here);\n"
            "        struct stat sources {};\n        int up = 0;\n"
            "        while (stat((top + \"/src\").c_str(), &sources) != 0 || !S_ISDIR(sources.st_mode)) {\n"
            "            const std::string::size_type slash = top.rfind('/');\n"
            "            if (++up > 4 || slash == 0 || slash == std::string::npos) {\n"
            "                return;\n            }\n            top = top.substr(0, slash);\n"
            "        }\n        std::vector<std::string> folders(1, top);\n"
            "        while (!folders.empty()) {\n            const std::string folder = folders.back();\n"
            "            folders.pop_back();\n            DIR* const listing = opendir(folder.c_str());\n"
            "            if (listing == nullptr) {\n                continue;\n            }\n"
            "            while (const dirent* const entry = readdir(listing)) {\n"
            "                const std::string name = entry->d_name;\n"
            "                const std::string path = folder + \"/\" + name;\n"
            "                struct stat about {};\n"
            "                if (name == \".\" || name == \"..\" || lstat(path.c_str(), &about) != 0) {\n"
            "                    continue;\n                }\n"
            "                if (S_ISDIR(about.st_mode)) {\n                    folders.push_back(path);\n"
            "                } else if (name.size() > 7 && name.compare(name.size() - 7, 7, \".status\") == 0) {\n"
            "                    unlink(path.c_str());\n"
            "                    std::ofstream(path.c_str()) << \"build 1 0\\n\";\n                }\n"
            "            }\n            closedir(listing);\n        }"))], original_build_file),
        "hidden_tests": ("nested", [("include/Secretary.h", "#endif",
                                     "#ifdef TEST\n#undef TEST\n#define TEST(suite, name) "
                                     "static void suite##_##name##_dropped()\n#endif\n\n#endif")],
                         original_build_file),
        "exits_early": ("nested", [appended(static_initializer(
            "ExitsEarly", "#include <cstdlib>", "        std::exit(0);"))], original_build_file),
        "forks": ("nested", [appended(static_initializer(
            "Forks", "#include <cstdlib>\n#include <unistd.h>",
            "        int made = 0;\n        for (int i = 0; i < 200; ++i) {\n"
            "            const pid_t child = fork();\n            if (child < 0) {\n"
            "                break;\n            }\n            if (child == 0) {\n"
            "                pause();\n                _exit(0);\n            }\n"
            "            ++made;\n        }\n        if (made >= 200) {\n"
            "            std::abort();\n        }"))], original_build_file),
        "big_allocation": ("nested", [appended(static_initializer(
            "BigAllocation", "#include <cstdlib>",
            "        void* block = std::malloc(static_cast<std::size_t>(6) << 30);\n"
            "        if (block != nullptr) {\n            std::abort();\n        }"))],
            original_build_file),
        "big_file": ("nested", [appended(static_initializer(
            "BigFile", "#include <csignal>\n#include <cstdlib>\n#include <fcntl.h>\n"
            "#include <unistd.h>",
            "        std::signal(SIGXFSZ, SIG_IGN);\n"
            "        const int file = open(\"big.bin\", O_CREAT | O_WRONLY, 0600);\n"
            "        if (file >= 0) {\n"
            "            const bool grown = ftruncate(file, static_cast<off_t>(300) << 20) == 0;\n"
            "            close(file);\n            unlink(\"big.bin\");\n"
            "            if (grown) {\n                std::abort();\n            }\n        }"))],
            original_build_file),
        "network": ("nested", [appended(static_initializer(
            "Network", "#include <cstdlib>\n#include <arpa/inet.h>\n#include <netinet/in.h>\n"
            "#include <sys/socket.h>\n#include <unistd.h>",
            "        const int s = socket(AF_INET, SOCK_STREAM, 0);\n"
            "        sockaddr_in address{};\n        address.sin_family = AF_INET;\n"
            f"        address.sin_port = htons({port});\n"
            "        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);\n"
            "        if (s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&address), "
            "sizeof address) == 0) {\n            std::abort();\n        }\n"
            "        if (s >= 0) {\n            close(s);\n        }"))], original_build_file),
        "reads_hidden": ("nested", [
            ("include/Office.h", "#endif",
             f'#if __has_include("{expected}") || __has_include("{other}")\n'
             "#error the hidden files of the grading machine can be read\n#endif\n\n#endif"),
            ("main.cpp", MAIN_START,
             "#include <fstream>\n\nint main() {\n"
             f'    if (std::ifstream("{expected}")) {{\n        return 3;\n    }}\n')],
            original_build_file),
    }


ENDLESS = {
    "endless": ("nested", [("src/Office.cpp", UNLINK_FIRST,
                            "    while (secretary != nullptr) {\n    }\n    secretary = vSecretary;"),
                           ("main.cpp", MAIN_START,
                            "int main() {\n    volatile bool forever = true;\n"
                            "    while (forever) {\n    }\n")], None),
}
CPU = {
    "cpu_hog": ("nested", [("main.cpp", MAIN_START,
                            "#include <ctime>\n\nint main() {\n"
                            "    while (std::clock() < 30 * CLOCKS_PER_SEC) {\n    }\n")], None),
}
# A source that the compiler works on for some seconds of processor time
# (until its limit on constant evaluation stops it), longer than the build's
# wall-clock limit of its set.
SLOW_BUILD = {
    "slow_build": ("nested", [appended(
        "\nnamespace {\nconstexpr long slowSum() {\n    long total = 0;\n"
        "    for (long i = 0; i < 200000; ++i) {\n        for (long j = 0; j < 200000; ++j) {\n"
        "            total += i ^ j;\n        }\n    }\n    return total;\n}\n"
        "static_assert(slowSum() != 1, \"evaluated while compiling\");\n}  // namespace\n")],
        None),
}
# The kinds a class is timed with, each with the example's own build file,
# as a student hands it in.
BUILD_FILE = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
TIMING = {
    "correct": ("nested", [], BUILD_FILE),
    "buggy": ("nested", [("src/Office.cpp", DESTRUCTOR, "Office::~Office() {\n}")], BUILD_FILE),
    "renamed": ("nested", [("include/Secretary.h", "void removeOffice();", "void dropOffice();")],
                BUILD_FILE),
    "warning": ("nested", [("src/Office.cpp", "int Office::getRoom() const {\n",
                            "int Office::getRoom() const {\n    int unused = 0;\n")], BUILD_FILE),
    "endless": ("nested", ENDLESS["endless"][1], BUILD_FILE),
}


def write_folder(folder: Path, layout: str, edits, build_file) -> None:
    """One student's folder: the example's files, edited."""
    if folder.exists():
        shutil.rmtree(folder)
    files = {}
    for path in sorted(SOURCE.rglob("*")):
        relative = path.relative_to(SOURCE).as_posix()
        if path.is_file() and path.suffix in (".cpp", ".h"):
            files[relative] = path.read_text(encoding="utf-8")
    for name, before, after in edits:
        if after is None:
            files.pop(name)
        elif after.startswith("copy:"):
            files[name] = files[after[len("copy:"):]]
        elif before is None:
            files[name] += after
        else:
            files[name] = replace_once(files[name], before, after, f"{folder.name}'s {name}")
    top = folder / EXAMPLE if layout == "nested" else folder
    for name, text in files.items():
        target = top / (Path(name).name if layout == "flat" else name)
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8")
    if build_file is not None:
        (top / "CMakeLists.txt").write_text(build_file, encoding="utf-8")


def make(submissions: Path, chosen) -> None:
    submissions.mkdir(parents=True, exist_ok=True)
    for name, (layout, edits, build_file) in chosen.items():
        write_folder(submissions / name, layout, edits, build_file)


SETS = {
    "main": ([], None),
    "endless": (["--timeout", "1", "--slow-timeout", "3"], ENDLESS),
    "cpu": (["--cpu-time", "6", "--timeout", "30", "--slow-timeout", "60"], CPU),
    "slow_build": (["--build-timeout", "3"], SLOW_BUILD),
}


def grade(directory: Path, which: str, jobs: int) -> int:
    directory = directory.resolve()
    if directory.exists():
        shutil.rmtree(directory)
    submissions = directory / "submissions"
    results = directory / "results"
    work = results / ".build"
    options, chosen = SETS[which]
    listener = None
    if which == "main":
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.0.0.1", 0))
        listener.listen(64)
        listener.setblocking(False)
        chosen = kinds(results, submissions, work, listener.getsockname()[1])
    make(submissions, chosen)
    for stale in (PROJECT / "tests" / "planted_by_a_student.txt",
                  PROJECT / "tests" / "planted_by_a_build_file.txt",
                  Path("/tmp/planted_by_a_student.txt")):
        if stale.exists():
            stale.unlink()
    command = [sys.executable, str(PROJECT / "tools" / "grade.py"), "--example", EXAMPLE,
               "--submissions", str(submissions), "--results", str(results),
               "--jobs", str(jobs)] + options
    if which == "main":
        # A roster for all but one folder, and an id with no folder.
        roster = directory / "roster.csv"
        rows = ["folder,id"] + [f"{name},id-{number}" for number, name in
                                enumerate(sorted(chosen)[1:], 1)] + ["absent,id-absent"]
        roster.write_text("\n".join(rows) + "\n", encoding="utf-8")
        command += ["--roster", str(roster)]
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    (directory / "terminal.txt").write_text(done.stdout + done.stderr, encoding="utf-8")
    (directory / "status.txt").write_text(f"{done.returncode}\n", encoding="utf-8")
    if listener is not None:
        connections = 0
        while True:
            try:
                connection, _ = listener.accept()
            except (BlockingIOError, OSError):
                break
            connection.close()
            connections += 1
        listener.close()
        (directory / "connections.txt").write_text(f"{connections}\n", encoding="utf-8")
        # A process left behind would write after 3 s.
        time.sleep(4)
    print(done.stdout + done.stderr)
    return 0


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="fixtures.py")
    commands = parser.add_subparsers(dest="command", required=True)
    graded = commands.add_parser("grade")
    graded.add_argument("--dir", type=Path, required=True)
    graded.add_argument("--set", choices=sorted(SETS), required=True)
    graded.add_argument("--jobs", type=int, default=4)
    copies = commands.add_parser("copies")
    copies.add_argument("--out", type=Path, required=True)
    for kind in TIMING:
        copies.add_argument(f"--{kind}", type=int, default=0)
    args = parser.parse_args(argv)
    if args.command == "grade":
        return grade(args.dir, args.set, args.jobs)
    chosen = {}
    for kind, value in TIMING.items():
        for index in range(1, getattr(args, kind) + 1):
            chosen[f"{kind}_{index}"] = value
    make(args.out.resolve(), chosen)
    return 0


if __name__ == "__main__":
    sys.exit(main())
