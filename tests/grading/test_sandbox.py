"""The sandbox of every student step (label grading): what a command in it
can and cannot do, run as root (when the engine drops to the user nobody)
and as a user without privileges."""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
TOOLS = HERE.parents[1] / "tools"
sys.path.insert(0, str(TOOLS))

from office.grading.sandbox import Limits, Sandbox  # noqa: E402

PROJECT = HERE.parents[1]
PYTHON = "/usr/bin/python3"

FORKS = """
import os, time
made = 0
for _ in range(200):
    try:
        child = os.fork()
    except OSError:
        break
    if child == 0:
        time.sleep(30)
        os._exit(0)
    made += 1
print(made)
"""


class Box:
    """A sandbox with a box of its own, and a hidden folder beside it."""

    def __init__(self, use_bwrap=True, **limits):
        self.top = Path(tempfile.mkdtemp(prefix="sandbox-test-"))
        self.top.chmod(0o755)
        self.hidden = self.top / "hidden"
        self.hidden.mkdir()
        (self.hidden / "secret.txt").write_text("secret\n")
        self.box_dir = self.top / "work" / "box"
        self.box = Sandbox(box=self.box_dir, project=PROJECT, hidden=[self.top / "work",
                                                                       self.hidden],
                           limits=Limits(**limits), use_bwrap=use_bwrap,
                           bwrap=shutil.which("bwrap") or "bwrap",
                           prlimit=shutil.which("prlimit") or "prlimit")
        self.box.prepare_box()

    def python(self, code, timeout=60):
        return self.box.run([PYTHON, "-c", code], self.box_dir, timeout)

    def close(self):
        shutil.rmtree(self.top, ignore_errors=True)


class Sandboxed(unittest.TestCase):
    def setUp(self):
        self.sandbox = Box()
        self.addCleanup(self.sandbox.close)

    def test_processes_are_limited(self):
        ran = self.sandbox.python(FORKS)
        self.assertEqual(ran.status, 0, ran.output)
        self.assertLess(int(ran.stdout), Limits().processes, ran.output)

    def test_memory_is_limited(self):
        ran = self.sandbox.python("import sys\ntry:\n    block = bytearray(3 << 30)\n"
                                  "except MemoryError:\n    sys.exit(7)\n")
        self.assertEqual(ran.status, 7, ran.output)

    def test_a_file_beyond_the_size_limit_cannot_be_written(self):
        ran = self.sandbox.python("import signal, sys\nsignal.signal(signal.SIGXFSZ, "
                                  "signal.SIG_IGN)\nwith open('big', 'wb') as f:\n"
                                  "    try:\n        f.truncate(300 << 20)\n"
                                  "    except OSError:\n        sys.exit(7)\n")
        self.assertEqual(ran.status, 7, ran.output)

    def test_no_network(self):
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.addCleanup(listener.close)
        listener.bind(("127.0.0.1", 0))
        listener.listen(4)
        port = listener.getsockname()[1]
        ran = self.sandbox.python(f"import socket, sys\ns = socket.socket()\ntry:\n"
                                  f"    s.connect(('127.0.0.1', {port}))\nexcept OSError:\n"
                                  f"    sys.exit(7)\n")
        self.assertEqual(ran.status, 7, ran.output)
        listener.setblocking(False)
        with self.assertRaises(BlockingIOError):
            listener.accept()

    def test_only_the_box_is_writable_and_hidden_folders_are_empty(self):
        targets = [str(PROJECT / "tests" / "planted.txt"), str(self.sandbox.hidden / "x"),
                   "/usr/planted.txt"]
        ran = self.sandbox.python(
            "import os, sys\nwritten = []\n"
            f"for path in {targets!r}:\n    try:\n        open(path, 'w').close()\n"
            "        written.append(path)\n    except OSError:\n        pass\n"
            "open('mine.txt', 'w').write('mine')\nopen('/tmp/private', 'w').write('x')\n"
            f"print(written, os.listdir({str(self.sandbox.hidden)!r}),\n"
            f"      os.listdir({str(PROJECT / 'tests' / 'output' / 'expected')!r}))\n")
        self.assertEqual(ran.status, 0, ran.output)
        self.assertEqual(ran.stdout.decode().strip(), "[] [] []")
        self.assertEqual((self.sandbox.box_dir / "mine.txt").read_text(), "mine")
        self.assertFalse(Path("/tmp/private").exists())
        self.assertFalse((PROJECT / "tests" / "planted.txt").exists())

    def test_a_process_left_behind_ends_with_the_step(self):
        ran = self.sandbox.python("import os, time\nif os.fork() == 0:\n    os.setsid()\n"
                                  "    time.sleep(2)\n    open('late.txt', 'w').write('x')\n"
                                  "    os._exit(0)\n")
        self.assertEqual(ran.status, 0, ran.output)
        time.sleep(3)
        self.assertFalse((self.sandbox.box_dir / "late.txt").exists())

    def test_the_wall_clock_limit_ends_the_whole_step(self):
        started = time.monotonic()
        ran = self.sandbox.box.run(["/bin/sh", "-c", "sleep 30 & sleep 30"],
                                   self.sandbox.box_dir, 1)
        self.assertTrue(ran.timed_out)
        self.assertIsNone(ran.status)
        self.assertLess(time.monotonic() - started, 10)

    def test_a_crash_is_told_by_its_signal(self):
        ran = self.sandbox.box.run(["/bin/sh", "-c", "kill -SEGV $$"], self.sandbox.box_dir, 10)
        self.assertEqual(ran.status, -11)


class WithoutPrivileges(unittest.TestCase):
    """The same limits when the engine itself runs as a user other than
    root: run here as the user nobody, with the project's tools copied where
    that user can read them."""

    def test_processes_and_memory_are_limited_for_a_user_without_privileges(self):
        if os.geteuid() != 0:
            top = Path(tempfile.mkdtemp(prefix="sandbox-user-"))
            self.addCleanup(shutil.rmtree, top, True)
            command = [sys.executable, "-c", USER_CHECK.format(tools=str(TOOLS), top=str(top),
                                                               project=str(PROJECT))]
        else:
            top = Path(tempfile.mkdtemp(prefix="sandbox-user-"))
            self.addCleanup(shutil.rmtree, top, True)
            shutil.copytree(TOOLS / "office", top / "tools" / "office")
            for root, dirs, files in os.walk(top):
                os.chmod(root, 0o755)
                for name in files:
                    os.chmod(os.path.join(root, name), 0o644)
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
                       PYTHON, "-c", USER_CHECK.format(tools=str(top / "tools"),
                                                       top=str(top / "run"),
                                                       project=str(top / "tools"))]
            (top / "run").mkdir()
            os.chown(top / "run", 65534, 65534)
        done = subprocess.run(command, capture_output=True, text=True, timeout=120, check=False)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        forks, memory = done.stdout.split()
        self.assertLess(int(forks), Limits().processes, done.stdout + done.stderr)
        self.assertEqual(memory, "7", done.stdout + done.stderr)


USER_CHECK = """
import os, sys
sys.path.insert(0, {tools!r})
from pathlib import Path
from office.grading.sandbox import Limits, Sandbox
assert os.geteuid() != 0
box = Path({top!r}) / "box"
sandbox = Sandbox(box=box, project=Path({project!r}), limits=Limits(),
                  bwrap="/usr/bin/bwrap", prlimit="/usr/bin/prlimit")
sandbox.prepare_box()
forks = sandbox.run(["/usr/bin/python3", "-c", {forks!r}], box, 60)
memory = sandbox.run(["/usr/bin/python3", "-c", "import sys\\ntry:\\n    b = bytearray(3 << 30)\\n"
                      "except MemoryError:\\n    sys.exit(7)\\n"], box, 60)
print(forks.stdout.decode().strip() or forks.output, memory.status)
""".replace("{forks!r}", repr(FORKS))


class WithoutSandbox(unittest.TestCase):
    def test_without_the_sandbox_the_other_limits_still_apply(self):
        sandbox = Box(use_bwrap=False)
        self.addCleanup(sandbox.close)
        ran = sandbox.python("import sys\ntry:\n    b = bytearray(3 << 30)\n"
                             "except MemoryError:\n    sys.exit(7)\n")
        self.assertEqual(ran.status, 7, ran.output)
        self.assertNotIn("bwrap", " ".join(sandbox.box.command(["true"], sandbox.box_dir)))


if __name__ == "__main__":
    unittest.main()
