"""Running a step of a student's build or tests in a sandbox.

Every command that compiles or runs a student's code goes through
Sandbox.run: under bubblewrap (bwrap) it sees the system and the project
read-only, a private /tmp, no network, its own process namespace (so every
process it starts ends when it ends), and only the student's own work
folder ("the box") writable; the grading machine's work folder, the
results, the other students' folders and the project's expected outputs are
hidden. Inside, prlimit sets the limits on memory, processes, file size and
processor time, so that they count the sandbox's own processes only; the
wall-clock limit is kept from outside, and ends the whole sandbox.

When the engine runs as root, the sandboxed commands run as the user
nobody (65534), in a user namespace of their own: a limit on processes does
not bind the root user, and the box is handed to that user to write.

Without the sandbox (Sandbox(use_bwrap=False)), the same limits but that
on processes (which would count every process of the grading user) apply,
and the wall-clock limit ends the command's process group.
"""

import os
import shutil
import signal
import subprocess
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import List, Optional, Sequence

NOBODY = 65534
INSTALL_BWRAP = "sudo apt-get install bubblewrap"


@dataclass
class Limits:
    """The limits of each sandboxed command, and the wall-clock limits of
    the steps (seconds)."""

    memory_mb: int = 2048        # address space of each process
    processes: int = 32          # processes and threads in the sandbox at once
    file_size_mb: int = 256      # largest file a process may write
    cpu_seconds: int = 120       # processor time of each process
    configure: float = 300       # configuring the project (once per class)
    build: float = 300           # the interface probe and the build of a student
    test: float = 10             # each unit and output test
    slow_test: float = 60        # each valgrind test and each build as one standard


@dataclass
class Ran:
    """How a sandboxed command ended."""

    status: Optional[int]        # exit status; negative: the signal that ended it
    output: str                  # standard output and error, in order
    stdout: bytes = b""
    stderr: bytes = b""
    timed_out: bool = False
    limit: Optional[float] = None
    seconds: float = 0.0


def _signal_status(status: int) -> int:
    """bwrap passes on a child's end by a signal N as exit status 128 + N,
    as a shell does: read back as the signal."""
    if 128 < status < 128 + 65:
        return -(status - 128)
    return status


@dataclass
class Sandbox:
    box: Path                                 # the one writable folder
    project: Path                             # shown read-only
    hidden: List[Path] = field(default_factory=list)   # shown empty
    limits: Limits = field(default_factory=Limits)
    use_bwrap: bool = True
    bwrap: str = "bwrap"
    prlimit: str = "prlimit"
    setpriv: str = "setpriv"
    unshare: str = "unshare"
    visible: List[Path] = field(default_factory=list)  # tools' folders, shown read-only

    @property
    def as_nobody(self) -> bool:
        return self.use_bwrap and os.geteuid() == 0

    def prepare_box(self) -> None:
        """Makes the box, and hands it to the sandbox's user."""
        self.box.mkdir(parents=True, exist_ok=True)
        if self.as_nobody:
            for root, dirs, files in os.walk(self.box):
                os.chown(root, NOBODY, NOBODY)
                for name in files:
                    os.chown(os.path.join(root, name), NOBODY, NOBODY, follow_symlinks=False)

    def _blocked(self, path: Path) -> Optional[Path]:
        """The highest folder above path that the user nobody cannot pass
        through, if any: it is replaced by an empty folder in the sandbox,
        and path shown again inside it, through folders that let it pass."""
        for parent in reversed(path.parents):
            if parent == Path("/"):
                continue
            try:
                mode = parent.stat().st_mode
            except OSError:
                return None
            if not mode & 0o001:
                return parent
        return None

    def _limit_words(self) -> List[str]:
        limits = self.limits
        # The processor time's hard limit a second past the soft one, so
        # that the soft one ends a process by SIGXCPU, which says why.
        words = [self.prlimit, f"--as={limits.memory_mb * 1024 * 1024}",
                 f"--fsize={limits.file_size_mb * 1024 * 1024}", f"--cpu={limits.cpu_seconds}:{limits.cpu_seconds + 1}",
                 "--core=0"]
        if self.use_bwrap:
            words.append(f"--nproc={limits.processes}")
        return words + ["--"]

    def command(self, argv: Sequence[str], cwd: Path) -> List[str]:
        """The whole command line that runs argv in the sandbox, in cwd."""
        if not self.use_bwrap:
            return (["/bin/sh", "-c", 'cd "$0" && exec "$@"', str(cwd)] + self._limit_words()
                    + [str(word) for word in argv])
        mounts = []   # (path, option), mounted in order of depth
        hide = list(self.hidden)
        home = os.environ.get("HOME")
        if home and os.geteuid() != 0 and Path(home).resolve() != Path("/"):
            hide.append(Path(home).resolve())
        shown = [self.project] + list(self.visible)
        if self.as_nobody:
            for path in shown + [self.box]:
                blocked = self._blocked(path)
                if blocked is not None:
                    hide.append(blocked)
        for path in hide:
            if path.is_dir():
                mounts.append((path, "--tmpfs"))
        for path in shown:
            if path.exists():
                mounts.append((path, "--ro-bind"))
        expected = self.project / "tests" / "output" / "expected"
        if expected.is_dir():
            mounts.append((expected, "--tmpfs"))
        mounts.append((self.box, "--bind"))
        # The folders that lead to a folder shown inside an empty one are
        # made, and let every user pass.
        empty = [Path("/tmp")] + [path for path, option in mounts if option == "--tmpfs"]
        for target, option in list(mounts):
            if option == "--tmpfs":
                continue
            holders = [root for root in empty if root in target.parents]
            if holders:
                deepest = max(holders, key=lambda root: len(root.parts))
                for parent in target.parents:
                    if parent == deepest:
                        break
                    mounts.append((parent, "--dir"))
        # Deeper paths after the folders that hold them; at one depth, what
        # is hidden before what is shown inside it.
        order = {"--tmpfs": 0, "--dir": 1, "--ro-bind": 2, "--bind": 3}
        mounts.sort(key=lambda mount: (len(mount[0].parts), order[mount[1]]))
        if self.as_nobody:
            # bwrap, as root, makes the namespaces but that of the users;
            # then the command becomes the user nobody, in a user namespace
            # of its own, so that the limit on processes counts this
            # sandbox's alone.
            isolation = ["--unshare-pid", "--unshare-net", "--unshare-ipc", "--unshare-uts",
                         "--unshare-cgroup-try", "--cap-add", "CAP_SETUID", "--cap-add",
                         "CAP_SETGID"]
            user = [self.setpriv, f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
                    "--", self.unshare, "--user", "--"]
        else:
            isolation = ["--unshare-all"]
            user = []
        words = [self.bwrap, "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc",
                 "--perms", "1777", "--tmpfs", "/tmp"] + isolation + ["--die-with-parent", "--new-session",
                 "--clearenv", "--setenv", "PATH", "/usr/local/bin:/usr/bin:/bin",
                 "--setenv", "HOME", "/tmp", "--setenv", "LANG", "C.UTF-8",
                 "--setenv", "TMPDIR", "/tmp"]
        seen = set()
        for path, option in mounts:
            if (path, option) in seen:
                continue
            seen.add((path, option))
            if option == "--tmpfs":
                words += ["--tmpfs", str(path)]
            elif option == "--dir":
                words += ["--perms", "0755", "--dir", str(path)]
            else:
                words += [option, str(path), str(path)]
        # What is hidden is also read-only, once every folder shown inside
        # it is in place.
        for path, option in sorted(seen):
            if option == "--tmpfs":
                words += ["--remount-ro", str(path)]
        words += ["--chdir", str(cwd), "--"]
        return words + user + self._limit_words() + [str(word) for word in argv]

    def run(self, argv: Sequence[str], cwd: Path, timeout: float,
            stdin: Optional[bytes] = None) -> Ran:
        """Runs argv in the sandbox and waits for it, at most timeout
        seconds: then the whole sandbox is ended."""
        return self._run(self.command(argv, cwd), cwd, timeout, stdin)

    def _run(self, words, cwd, timeout, stdin) -> Ran:
        env = None if self.use_bwrap else _plain_environment()
        started = time.monotonic()
        try:
            child = subprocess.Popen(words, cwd=str(cwd), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     start_new_session=True, env=env)
        except OSError as error:
            return Ran(127, f"{words[0]}, in {cwd}: cannot be run: {error.strerror}\n")
        out = _Collector()
        readers = [threading.Thread(target=out.read, args=(child.stdout, "out")),
                   threading.Thread(target=out.read, args=(child.stderr, "err"))]
        for reader in readers:
            reader.start()
        try:
            child.stdin.write(stdin or b"")
            child.stdin.close()
        except OSError:
            pass
        timed_out = False
        try:
            child.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            timed_out = True
        # The step's processes end with it: its whole process group, and,
        # in the sandbox, its process namespace with its first process.
        try:
            os.killpg(child.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        child.wait()
        for reader in readers:
            reader.join()
        status = child.returncode
        if self.use_bwrap and status is not None and status > 0:
            status = _signal_status(status)
        return Ran(None if timed_out else status, out.text(), out.stdout, out.stderr,
                   timed_out, timeout if timed_out else None, time.monotonic() - started)


class _Collector:
    """Standard output and error, each whole, and both in the order they
    came."""

    def __init__(self):
        self.lock = threading.Lock()
        self.parts = []
        self.stdout = b""
        self.stderr = b""

    def read(self, stream, which):
        while True:
            data = stream.read1(65536) if hasattr(stream, "read1") else stream.read(65536)
            if not data:
                break
            with self.lock:
                self.parts.append(data)
                if which == "out":
                    self.stdout += data
                else:
                    self.stderr += data
        stream.close()

    def text(self) -> str:
        return b"".join(self.parts).decode("utf-8", "replace")


def _plain_environment():
    env = dict(os.environ)
    env["LANG"] = "C.UTF-8"
    env.pop("LC_ALL", None)
    return env


def bwrap_problem(bwrap: str = "bwrap") -> Optional[str]:
    """Why bubblewrap cannot sandbox a step here, in words, or None."""
    found = shutil.which(bwrap)
    if found is None:
        return (f"bubblewrap ({bwrap}) was not found, and every student's build and tests "
                f"run in its sandbox (Debian, Ubuntu: {INSTALL_BWRAP}); "
                "--no-sandbox grades without it, for a grader that runs each student in a "
                "container of its own")
    return None
