#!/usr/bin/env python3
"""Checks that every .exe and .dll of a Windows folder can load on Windows 7 SP1.

    windows-imports-check.py [--arch x86_64|i686] [--list FILE] FOLDER

Reads each file with mingw-w64's objdump -p and reports, one line each:
  - a PE header asking for a Windows (OS or subsystem) version above 6.1;
  - a file built for the other bitness;
  - an imported DLL that Windows 7 SP1 lacks;
  - an imported DLL that is neither in the folder nor a Windows 7 SP1 DLL;
  - an imported function documented for a later Windows than 7.
The lists live in windows/windows7-imports.txt, each entry with its source.
Exit status 0 when nothing is found, 1 otherwise, 2 on bad use.
"""

import argparse
import fnmatch
import os
import re
import struct
import subprocess
import sys
from dataclasses import dataclass, field

WINDOWS_7 = (6, 1)
MACHINE = {0x8664: "x86_64", 0x014C: "i686"}
DEFAULT_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows", "windows7-imports.txt")


@dataclass
class Windows7:
    system_dlls: set = field(default_factory=set)
    missing_dlls: list = field(default_factory=list)  # (pattern, since)
    functions: dict = field(default_factory=dict)  # name -> since


def read_list(path):
    """Reads the list file: 'kind name [since...] source' a line."""
    lists = Windows7()
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            kind, name, since = words[0], words[1].lower() if len(words) > 1 else "", " ".join(words[2:-1])
            if kind == "system-dll" and len(words) == 3:
                lists.system_dlls.add(name)
            elif kind == "missing-dll" and len(words) >= 4:
                lists.missing_dlls.append((name, since))
            elif kind == "function" and len(words) >= 4:
                lists.functions[words[1]] = since
            else:
                raise ValueError(f"{path}:{number}: not an entry: {line.strip()}")
    return lists


@dataclass
class PeFile:
    os_version: tuple = (0, 0)
    subsystem_version: tuple = (0, 0)
    imports: dict = field(default_factory=dict)  # DLL name -> [function names]


def header_number(dump, name):
    match = re.search(rf"^{name}\s+(\d+)", dump, re.MULTILINE)
    return int(match.group(1)) if match else 0


def parse_objdump(dump):
    """The parts of 'objdump -p' output the check needs."""
    pe = PeFile()
    pe.os_version = (header_number(dump, "MajorOSystemVersion"), header_number(dump, "MinorOSystemVersion"))
    pe.subsystem_version = (header_number(dump, "MajorSubsystemVersion"), header_number(dump, "MinorSubsystemVersion"))
    current = None
    for line in dump.splitlines():
        dll = re.match(r"^\s*DLL Name: (\S+)", line)
        if dll:
            current = pe.imports.setdefault(dll.group(1), [])
            continue
        if current is None:
            continue
        # an import by name: "\t<vma>  <hint>  <name>" (by ordinal: "<vma>  <ordinal>")
        entry = re.match(r"^\s+[0-9a-fA-F]+\s+[0-9a-fA-F]+\s+([A-Za-z_?@$][\w?@$]*)\s*$", line)
        if entry:
            current.append(entry.group(1))
        elif not line.strip() or not line.startswith(("\t", " ")):
            current = None
    return pe


def missing_since(dll, lists):
    for pattern, since in lists.missing_dlls:
        if fnmatch.fnmatch(dll.lower(), pattern):
            return since
    return None


def problems_of(relative, pe, arch, folder_dlls, lists):
    """Every reason why file `relative` (parsed as `pe`) would not load on Windows 7 SP1."""
    found = []
    for what, version in (("OS", pe.os_version), ("subsystem", pe.subsystem_version)):
        if version > WINDOWS_7:
            found.append(f"{relative}: the PE header asks for {what} version {version[0]}.{version[1]}, above 6.1")
    for dll, functions in pe.imports.items():
        since = missing_since(dll, lists)
        if since:
            found.append(f"{relative}: imports {dll}, which Windows 7 SP1 lacks ({since})")
        elif dll.lower() not in folder_dlls and dll.lower() not in lists.system_dlls:
            found.append(f"{relative}: imports {dll}, which is neither in the folder nor a Windows 7 SP1 DLL")
        for function in functions:
            if function in lists.functions:
                found.append(f"{relative}: imports {function} from {dll} ({lists.functions[function]})")
    return found


def binaries(folder):
    for directory, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            if name.lower().endswith((".exe", ".dll")):
                yield os.path.join(directory, name)


def machine_of(path):
    """The bitness a PE file is built for, from its COFF header, or None."""
    with open(path, "rb") as binary:
        head = binary.read(4096)
    if len(head) < 0x40 or head[:2] != b"MZ":
        return None
    offset = struct.unpack_from("<I", head, 0x3C)[0]
    if offset + 6 > len(head) or head[offset : offset + 4] != b"PE\0\0":
        return None
    machine = struct.unpack_from("<H", head, offset + 4)[0]
    return MACHINE.get(machine, f"machine 0x{machine:04x}")


def objdump(path, arch):
    result = subprocess.run([f"{arch}-w64-mingw32-objdump", "-p", path], capture_output=True, text=True, errors="replace")
    if result.returncode != 0:
        return None, result.stderr.strip()
    return result.stdout, None


def check_folder(folder, arch, lists):
    """Problems found in `folder` and the number of files read."""
    folder_dlls = {name.lower() for name in os.listdir(folder) if name.lower().endswith(".dll")}
    found, count = [], 0
    for path in binaries(folder):
        relative = os.path.relpath(path, folder)
        count += 1
        machine = machine_of(path)
        if machine is None:
            found.append(f"{relative}: not a Windows program file")
            continue
        if machine != arch:
            found.append(f"{relative}: built for {machine}, not {arch}")
            continue
        dump, error = objdump(path, arch)
        if dump is None:
            found.append(f"{relative}: objdump cannot read it ({error})")
            continue
        found += problems_of(relative, parse_objdump(dump), arch, folder_dlls, lists)
    return found, count


def main(argv):
    parser = argparse.ArgumentParser(description="Checks a Windows folder against Windows 7 SP1.")
    parser.add_argument("--arch", choices=sorted(MACHINE.values()), default="x86_64")
    parser.add_argument("--list", default=DEFAULT_LIST)
    parser.add_argument("folder")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.folder):
        print(f"no such folder: {args.folder}", file=sys.stderr)
        return 2
    found, count = check_folder(args.folder, args.arch, read_list(args.list))
    for problem in found:
        print(problem)
    if count == 0:
        print(f"{args.folder}: no .exe or .dll to check")
        return 1
    if found:
        print(f"{len(found)} problem(s) in {count} files: this folder does not load on Windows 7 SP1")
        return 1
    print(f"{count} files checked: every import is there on Windows 7 SP1 ({args.arch})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
