#!/usr/bin/env python3
"""Tests scripts/linux-libs-check.py on small folders that keep or break each
of its rules, built here with gcc. Nothing links the machine's own C library
(-nostdlib): the "C library" of the cases is a stand-in with the sonames and
symbol versions the rules are about, so the cases do not depend on the
machine's glibc.

    linux-libs-check-test.py      (exit status 0 when every case behaves)
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "linux-libs-check.py")

BASE_LIST = """\
libc.so.6 GLIBC_2.31
libstdc++.so.6 GLIBCXX_3.4.28 CXXABI_1.3.12
libbase.so.1
"""

# The stand-in C library: symbols of glibc 2.2.5, 2.31 and 2.34, and a private one.
LIBC_SOURCE = """\
void old_function(void) {}
void recent_function(void) {}
void new_function(void) {}
void private_function(void) {}
"""
LIBC_VERSIONS = """\
GLIBC_2.2.5 { global: old_function; local: *; };
GLIBC_2.31 { global: recent_function; } GLIBC_2.2.5;
GLIBC_2.34 { global: new_function; } GLIBC_2.31;
GLIBC_PRIVATE { global: private_function; } GLIBC_2.34;
"""


def run(*command, cwd=None):
    subprocess.run(command, check=True, cwd=cwd, capture_output=True, text=True)


class Cases:
    def __init__(self, work):
        self.work = work
        self.stubs = os.path.join(work, "stubs")
        os.makedirs(self.stubs)
        self.write(os.path.join(self.stubs, "libc.c"), LIBC_SOURCE)
        self.write(os.path.join(self.stubs, "libc.map"), LIBC_VERSIONS)
        run("gcc", "-shared", "-nostdlib", "-fPIC", "-o", os.path.join(self.stubs, "libc.so.6"),
            "-Wl,-soname,libc.so.6", "-Wl,--version-script=" + os.path.join(self.stubs, "libc.map"),
            os.path.join(self.stubs, "libc.c"))
        for name in ("libbase.so.1", "libown.so.1", "libmissing.so.1"):
            self.library(os.path.join(self.stubs, name), "void %s_function(void) {}\n" % name.split(".")[0])
        self.base_list = os.path.join(work, "base.txt")
        self.write(self.base_list, BASE_LIST)

    @staticmethod
    def write(path, text):
        with open(path, "w") as f:
            f.write(text)

    def library(self, path, source, *link):
        c = path + ".c"
        self.write(c, source)
        run("gcc", "-shared", "-nostdlib", "-fPIC", "-o", path, "-Wl,-soname," + os.path.basename(path),
            c, *link)

    def program(self, folder, relative, calls, libraries, runpath=None):
        """An ELF file at folder/relative calling `calls`, linked with `libraries` (names in stubs/)."""
        path = os.path.join(folder, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        body = "".join(f"extern void {c}(void);\n" for c in calls)
        body += "void run(void) {%s}\n" % "".join(f" {c}();" for c in calls)
        link = ["-L" + self.stubs, "-Wl,--no-as-needed"]
        link += [os.path.join(self.stubs, l) for l in libraries]
        if runpath:
            link.append("-Wl,--enable-new-dtags,-rpath," + runpath)
        self.library(path, body, *link)
        os.remove(path + ".c")
        return path

    def folder(self, name):
        path = os.path.join(self.work, name)
        os.makedirs(os.path.join(path, "lib"))
        return path

    def own_library(self, folder):
        """lib/libown.so.1 in the folder, as the folder ships its libraries."""
        target = os.path.join(folder, "lib", "libown.so.1")
        subprocess.run(["cp", os.path.join(self.stubs, "libown.so.1"), target], check=True)


def check(folder, base_list, arch="x86_64"):
    result = subprocess.run([sys.executable, CHECK, "--arch", arch, "--list", base_list, folder],
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        c = Cases(work)

        def expect(name, folder, status, words, arch="x86_64"):
            nonlocal failures
            got, output = check(folder, c.base_list, arch)
            ok = got == status and all(w in output for w in words)
            print(f"{'ok' if ok else 'FAILED'}: {name}")
            if not ok:
                failures += 1
                print(f"  wanted exit {status} with {words}, got {got}:\n  " + output.replace("\n", "\n  "))

        # A program finding its own library in lib/ through $ORIGIN/lib, the
        # library's plugin finding it two folders up, the C library at 2.31.
        good = c.folder("good")
        c.own_library(good)
        c.program(good, "chengxiu", ["recent_function", "libown_function"], ["libc.so.6", "libown.so.1"],
                  "$ORIGIN/lib")
        c.program(good, "plugins/platforms/libplugin.so", ["old_function", "libbase_function"],
                  ["libc.so.6", "libbase.so.1", "libown.so.1"], "$ORIGIN/../../lib")
        expect("a folder of its own libraries and the base list passes", good, 0,
               ["all 3 ELF files", "GLIBC_2.31"])

        newer = c.folder("newer")
        c.program(newer, "chengxiu", ["new_function"], ["libc.so.6"])
        expect("a symbol of glibc 2.34 fails", newer, 1, ["needs GLIBC_2.34 of libc.so.6", "GLIBC_2.31"])

        private = c.folder("private")
        c.program(private, "chengxiu", ["private_function"], ["libc.so.6"])
        expect("a version the base list does not list fails", private, 1,
               ["needs GLIBC_PRIVATE of libc.so.6, which the base list does not allow"])

        missing = c.folder("missing")
        c.program(missing, "chengxiu", ["libmissing_function"], ["libmissing.so.1"], "$ORIGIN/lib")
        expect("a library neither in the folder nor in the base list fails", missing, 1,
               ["needs libmissing.so.1, which is neither in the folder"])

        no_runpath = c.folder("no-runpath")
        c.own_library(no_runpath)
        c.program(no_runpath, "chengxiu", ["libown_function"], ["libown.so.1"])
        expect("the folder's own library without a run path to it fails", no_runpath, 1,
               ["needs libown.so.1", "(no run path)"])

        absolute = c.folder("absolute")
        c.own_library(absolute)
        c.program(absolute, "chengxiu", ["libown_function"], ["libown.so.1"], absolute + "/lib")
        expect("an absolute run path fails", absolute, 1, ["is not relative to the file ($ORIGIN)"])

        outside = c.folder("outside")
        c.program(outside, "chengxiu", ["old_function"], ["libc.so.6"], "$ORIGIN/../elsewhere")
        expect("a run path out of the folder fails", outside, 1, ["leads out of the folder"])

        shipped = c.folder("shipped")
        c.program(shipped, "chengxiu", ["old_function"], ["libc.so.6"], "$ORIGIN/lib")
        subprocess.run(["cp", os.path.join(c.stubs, "libc.so.6"), os.path.join(shipped, "lib")], check=True)
        expect("a library of the base list in the folder fails", shipped, 1,
               ["lib/libc.so.6: the folder ships a library of the base list"])

        other = c.folder("other")
        c.program(other, "chengxiu", ["old_function"], ["libc.so.6"])
        expect("an x86-64 file in an arm64 folder fails", other, 1, ["not aarch64"], arch="aarch64")

        hidden = c.folder("hidden")
        c.program(hidden, "data/plugin.bin", ["new_function"], ["libc.so.6"])
        expect("an ELF file is found by its first bytes, whatever its name", hidden, 1,
               ["data/plugin.bin: needs GLIBC_2.34"])

        empty = c.folder("empty")
        expect("a folder without ELF files fails", empty, 1, ["no ELF file"])

    print(f"{'all cases behave' if failures == 0 else f'{failures} cases FAILED'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
