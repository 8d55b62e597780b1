"""Running a command to completion, and saying in words how it ended."""

import signal
import subprocess
from dataclasses import dataclass
from typing import List, Optional, Sequence

# The words for the signals that end a program that has gone wrong.
SIGNAL_WORDS = {
    "SIGSEGV": "segmentation fault",
    "SIGABRT": "abort",
    "SIGBUS": "bus error",
    "SIGFPE": "arithmetic error",
    "SIGILL": "illegal instruction",
    "SIGTERM": "terminated",
    "SIGPIPE": "broken pipe",
    "SIGXCPU": "processor time limit",
    "SIGXFSZ": "file size limit",
}


@dataclass
class Finished:
    """How a command ended: its exit status (negative: the signal that
    ended it), or a time-out, and what it wrote."""

    status: Optional[int]
    stdout: bytes
    stderr: bytes
    timed_out: bool = False
    timeout: Optional[float] = None

    def describe(self) -> str:
        """The end in words: "exit status 1", "killed by signal SIGSEGV
        (segmentation fault)", "did not finish within 10 s"."""
        if self.timed_out:
            return f"did not finish within {self.timeout:g} s"
        return describe_status(self.status)


def signal_name(number: int) -> str:
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"signal {number}"


def describe_status(status: Optional[int]) -> str:
    if status is None:
        return "no exit status"
    if status >= 0:
        return f"exit status {status}"
    name = signal_name(-status)
    words = SIGNAL_WORDS.get(name)
    return f"killed by signal {name}" + (f" ({words})" if words else "")


def run(command: Sequence[str], timeout: Optional[float] = None, cwd=None, env=None,
        stdin: Optional[bytes] = None) -> Finished:
    """Runs command, its standard input empty unless given, and gathers its
    output; a command still running after timeout seconds is killed."""
    args: List[str] = [str(word) for word in command]
    try:
        completed = subprocess.run(
            args, input=stdin if stdin is not None else b"", capture_output=True,
            timeout=timeout, cwd=cwd, env=env, check=False)
    except subprocess.TimeoutExpired as expired:
        return Finished(None, expired.stdout or b"", expired.stderr or b"", True, timeout)
    except OSError as error:
        return Finished(127, b"", f"{args[0]}: cannot be run: {error.strerror}\n".encode())
    return Finished(completed.returncode, completed.stdout, completed.stderr)
