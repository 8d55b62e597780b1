"""A student's folder, read as data: the files of the example's interface,
found by name wherever they stand, and nothing else of it. Its build file
is never used: the project's own commands build the files.

Also the normalised text of a folder's sources, for flagging copies: the
same program after its layout, its comments and its names are changed
normalises to the same text.
"""

import hashlib
import os
import re
import shutil
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List

# Folders that a student's upload may hold and that are never read.
SKIPPED = re.compile(r"^(build.*|\..*|cmake-build-.*|out|__MACOSX)$")


@dataclass
class Found:
    files: Dict[str, str] = field(default_factory=dict)   # example path -> path in the folder
    missing: List[str] = field(default_factory=list)
    twice: Dict[str, List[str]] = field(default_factory=dict)
    build_file: str = ""                                   # a CMakeLists.txt of the student's

    @property
    def complete(self) -> bool:
        return not self.missing and not self.twice

    def problem(self) -> str:
        """What keeps the folder from being built, in words."""
        parts = []
        if self.missing:
            names = ", ".join(Path(name).name for name in self.missing)
            parts.append(f"missing: {names} (no file of that name in the folder)")
        for name, places in self.twice.items():
            parts.append(f"{Path(name).name} is found {len(places)} times: "
                         + ", ".join(places))
        return "; ".join(parts)


def find(folder: Path, interface: List[str]) -> Found:
    """Each interface file, by its name, anywhere in folder."""
    by_name: Dict[str, List[str]] = {}
    build_files = []
    for root, dirs, files in os.walk(folder):
        dirs[:] = sorted(name for name in dirs if not SKIPPED.match(name))
        for name in sorted(files):
            relative = (Path(root) / name).relative_to(folder).as_posix()
            by_name.setdefault(name, []).append(relative)
            if name == "CMakeLists.txt":
                build_files.append(relative)
    found = Found()
    if build_files:
        found.build_file = sorted(build_files, key=lambda path: (path.count("/"), path))[0]
    for wanted in interface:
        places = by_name.get(Path(wanted).name, [])
        if not places:
            found.missing.append(wanted)
        elif len(places) > 1:
            found.twice[wanted] = places
        else:
            found.files[wanted] = places[0]
    return found


def lay_out(folder: Path, found: Found, target: Path) -> None:
    """Copies each found file to its place in the example's layout."""
    if target.exists():
        shutil.rmtree(target)
    for wanted, place in found.files.items():
        destination = target / wanted
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(folder / place, destination)


# C++'s keywords and the names of the standard library that a program uses
# as they are: the names a student chooses are numbered in order of first
# use, these are kept.
KEPT = set("""
alignas alignof and asm auto bool break case catch char char16_t char32_t class
const constexpr const_cast continue decltype default delete do double dynamic_cast
else enum explicit export extern false float for friend goto if inline int long
mutable namespace new noexcept not nullptr operator or private protected public
register reinterpret_cast return short signed sizeof static static_assert
static_cast struct switch template this thread_local throw true try typedef typeid
typename union unsigned using virtual void volatile wchar_t while override final
std include define ifndef endif pragma once
""".split())

_TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*')
  | (?P<name>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<number>[0-9][0-9A-Za-z_.']*)
  | (?P<space>\s+)
  | (?P<other>.)
""", re.VERBOSE | re.DOTALL)


def normalised(texts: List[str]) -> str:
    """The sources' tokens, comments and layout dropped, every name that is
    not C++'s own numbered in order of first use."""
    numbers: Dict[str, str] = {}
    tokens = []
    for text in texts:
        for match in _TOKEN.finditer(text):
            kind = match.lastgroup
            token = match.group()
            if kind in ("comment", "space"):
                continue
            if kind == "name" and token not in KEPT:
                token = numbers.setdefault(token, f"n{len(numbers)}")
            tokens.append(token)
    return " ".join(tokens)


def fingerprint(folder: Path, files: Dict[str, str]) -> str:
    """The digest of the normalised sources, in the order of the example's
    own paths."""
    texts = []
    for wanted in sorted(files):
        try:
            texts.append((folder / files[wanted]).read_text(encoding="utf-8", errors="replace"))
        except OSError:
            texts.append("")
    return hashlib.sha256(normalised(texts).encode()).hexdigest()
