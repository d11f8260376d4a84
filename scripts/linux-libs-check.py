#!/usr/bin/env python3
"""Checks that every program and library of a Linux folder loads on the oldest
desktop it is for, from wherever the folder is copied.

    linux-libs-check.py [--arch x86_64|aarch64] [--list FILE] FOLDER

Reads each ELF file of the folder (found by its first bytes, whatever its
name) with binutils' readelf and reports, one line each:
  - a file built for another architecture or class;
  - a run path (RUNPATH or RPATH) that is not relative to the file ($ORIGIN)
    or leads out of the folder;
  - a needed library that is neither on the file's own run path inside the
    folder nor in the base list (what every such desktop has);
  - a symbol version above the highest that the base list allows for that
    library (GLIBC_2.31, GLIBCXX_3.4.28, ...), or one it does not list;
  - a library of the base list shipped in the folder (a folder's own C library
    or C++ runtime would be loaded instead of the system's).
The base list lives in linux/base-libraries.txt, each entry with its reason.
Prints the highest C library version asked for. Exit status 0 when nothing is
found, 1 otherwise, 2 on bad use.
"""

import argparse
import os
import re
import subprocess
import sys

MACHINE = {"x86_64": "Advanced Micro Devices X86-64", "aarch64": "AArch64"}
DEFAULT_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "linux", "base-libraries.txt")
VERSION = re.compile(r"^([A-Za-z]+)_(\d+(?:\.\d+)*)$")


def version_tuple(text):
    return tuple(int(part) for part in text.split("."))


def read_list(path):
    """soname -> {prefix: highest version}, from 'soname [PREFIX_VERSION...]' lines."""
    base = {}
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            caps = {}
            for word in words[1:]:
                match = VERSION.match(word)
                if not match:
                    raise ValueError(f"{path}:{number}: not a symbol version: {word}")
                caps[match.group(1)] = version_tuple(match.group(2))
            base[words[0]] = caps
    return base


def readelf(*args):
    return subprocess.run(["readelf", "-W", *args], capture_output=True, text=True, check=True).stdout


def is_elf(path):
    if os.path.islink(path) or not os.path.isfile(path):
        return False
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def elf_files(folder):
    for directory, _, names in os.walk(folder):
        for name in sorted(names):
            path = os.path.join(directory, name)
            if is_elf(path):
                yield path


def header(path):
    text = readelf("-h", path)
    field = lambda name: re.search(rf"^\s*{name}:\s*(.*)$", text, re.MULTILINE).group(1).strip()
    return field("Class"), field("Machine")


def dynamic(path):
    """(needed sonames, run path entries) of the file's dynamic section."""
    needed, runpath = [], []
    for line in readelf("-d", path).splitlines():
        match = re.search(r"\((NEEDED|RUNPATH|RPATH)\).*\[(.*)\]", line)
        if not match:
            continue
        if match.group(1) == "NEEDED":
            needed.append(match.group(2))
        else:
            runpath.extend(entry for entry in match.group(2).split(":") if entry)
    return needed, runpath


def version_needs(path):
    """{library soname: [version names]} from the file's .gnu.version_r."""
    needs, current = {}, None
    for line in readelf("-V", path).splitlines():
        match = re.search(r"File: (\S+)\s+Cnt:", line)
        if match:
            current = needs.setdefault(match.group(1), [])
            continue
        match = re.search(r"Name: (\S+)\s+Flags:", line)
        if match and current is not None:
            current.append(match.group(1))
    return needs


def inside(folder, path):
    folder = os.path.realpath(folder)
    return os.path.commonpath([folder, os.path.realpath(path)]) == folder


def check(folder, arch, base):
    problems = []
    highest_glibc = (0,)
    found = 0
    for path in elf_files(folder):
        found += 1
        name = os.path.relpath(path, folder)
        elf_class, machine = header(path)
        if elf_class != "ELF64" or machine != MACHINE[arch]:
            problems.append(f"{name}: built for {machine} ({elf_class}), not {arch}")
            continue
        if os.path.basename(path) in base:
            problems.append(f"{name}: the folder ships a library of the base list, which the system has")
        needed, runpath = dynamic(path)
        directories = []
        for entry in runpath:
            if not entry.startswith("$ORIGIN"):
                problems.append(f"{name}: run path {entry} is not relative to the file ($ORIGIN)")
                continue
            directory = os.path.normpath(os.path.dirname(path) + entry[len("$ORIGIN"):])
            if not inside(folder, directory):
                problems.append(f"{name}: run path {entry} leads out of the folder")
                continue
            directories.append(directory)
        for library in needed:
            if library in base:
                continue
            if not any(os.path.isfile(os.path.join(d, library)) for d in directories):
                where = ", ".join(runpath) if runpath else "no run path"
                problems.append(f"{name}: needs {library}, which is neither in the folder on its run path"
                                f" ({where}) nor in the base list")
        for library, versions in version_needs(path).items():
            if library not in base:
                continue  # one of the folder's own libraries
            for version in versions:
                match = VERSION.match(version)
                cap = base[library].get(match.group(1)) if match else None
                if cap is None:
                    problems.append(f"{name}: needs {version} of {library}, which the base list does not allow")
                    continue
                wanted = version_tuple(match.group(2))
                if wanted > cap:
                    problems.append(f"{name}: needs {version} of {library}, above the base list's"
                                    f" {match.group(1)}_{'.'.join(map(str, cap))}")
                if match.group(1) == "GLIBC":
                    highest_glibc = max(highest_glibc, wanted)
    if found == 0:
        problems.append("no ELF file in the folder")
    return problems, found, highest_glibc


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--arch", choices=sorted(MACHINE), default="x86_64")
    parser.add_argument("--list", default=DEFAULT_LIST)
    parser.add_argument("folder")
    args = parser.parse_args()
    if not os.path.isdir(args.folder):
        print(f"not a folder: {args.folder}", file=sys.stderr)
        return 2
    base = read_list(args.list)
    problems, found, highest_glibc = check(args.folder, args.arch, base)
    for problem in problems:
        print(problem)
    glibc = ".".join(map(str, highest_glibc)) if highest_glibc > (0,) else "none"
    if problems:
        print(f"{len(problems)} problems in {found} ELF files of {args.folder}", file=sys.stderr)
        return 1
    print(f"all {found} ELF files of {args.folder} load with the base list only"
          f" (highest C library version asked for: GLIBC_{glibc})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
