#!/usr/bin/env python3
"""Tests windows-imports-check.py on small programs built with mingw-w64.

Each case builds a one-function program that does one thing Windows 7 SP1
cannot load, puts it into a folder and expects the check to name it; the
control cases expect a clean pass. Run: python3 scripts/windows-imports-check-test.py
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "windows-imports-check.py")

# name: (C source, extra link flags, bitness, what the check must print or None for a pass)
CASES = {
    "plain kernel32 program passes": ("#include <windows.h>\nint main(void){return (int)GetTickCount();}", [], "x86_64", None),
    "WaitOnAddress through the synch API set": (
        "#include <windows.h>\nint main(void){LONG v=0,c=1;return WaitOnAddress(&v,&c,sizeof v,0);}",
        ["-lsynchronization"],
        "x86_64",
        ["imports api-ms-win-core-synch-l1-2-0.dll, which Windows 7 SP1 lacks", "imports WaitOnAddress from"],
    ),
    "GetDpiForMonitor from shcore": (
        "#include <windows.h>\n#include <shellscalingapi.h>\n"
        "int main(void){UINT x,y;return GetDpiForMonitor(0,MDT_EFFECTIVE_DPI,&x,&y);}",
        ["-lshcore"],
        "x86_64",
        ["imports shcore.dll, which Windows 7 SP1 lacks", "imports GetDpiForMonitor from shcore.dll (Windows 8.1)"],
    ),
    "a Windows 8 function of kernel32": (
        "#include <windows.h>\nint main(void){FILETIME t;GetSystemTimePreciseAsFileTime(&t);return 0;}",
        [],
        "x86_64",
        ["imports GetSystemTimePreciseAsFileTime from KERNEL32.dll (Windows 8)"],
    ),
    "a Windows 10 DPI function of user32": (
        "#include <windows.h>\nint main(void){return (int)GetDpiForSystem();}",
        ["-luser32"],
        "x86_64",
        ["imports GetDpiForSystem from USER32.dll (Windows 10 1607)"],
    ),
    "header asking for Windows 8": (
        "int main(void){return 0;}",
        ["-Wl,--major-os-version=6,--minor-os-version=2"],
        "x86_64",
        ["the PE header asks for OS version 6.2, above 6.1"],
    ),
    "header asking for the Windows 10 subsystem": (
        "int main(void){return 0;}",
        ["-Wl,--major-subsystem-version=10,--minor-subsystem-version=0"],
        "x86_64",
        ["the PE header asks for subsystem version 10.0, above 6.1"],
    ),
    "a 32-bit program in the 64-bit folder": ("int main(void){return 0;}", [], "i686", ["built for i686, not x86_64"]),
    "a DLL that is in no folder": (
        "__declspec(dllimport) int helper(void);\nint main(void){return helper();}",
        ["HELPER"],
        "x86_64",
        ["imports helper.dll, which is neither in the folder nor a Windows 7 SP1 DLL"],
    ),
    "the same DLL beside the program passes": (
        "__declspec(dllimport) int helper(void);\nint main(void){return helper();}",
        ["HELPER", "COPY"],
        "x86_64",
        None,
    ),
}

HELPER_SOURCE = "__declspec(dllexport) int helper(void){return 0;}\n"


def compiler(arch):
    return f"{arch}-w64-mingw32-gcc-posix"


def run_check(folder, arch="x86_64"):
    result = subprocess.run([sys.executable, CHECK, "--arch", arch, folder], capture_output=True, text=True)
    return result.returncode, result.stdout


class ImportsCheckTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="imports-check-")
        self.folder = os.path.join(self.work, "folder")
        os.mkdir(self.folder)

    def tearDown(self):
        shutil.rmtree(self.work)

    def build(self, name, source, flags, arch, language="c"):
        c_file = os.path.join(self.work, name + (".cpp" if language == "c++" else ".c"))
        with open(c_file, "w") as out:
            out.write(source)
        output = os.path.join(self.work, name)
        tool = compiler(arch).replace("-gcc-", "-g++-") if language == "c++" else compiler(arch)
        subprocess.run([tool, "-D_WIN32_WINNT=0x0A00", c_file, "-o", output, *flags], check=True)
        return output

    def build_helper_dll(self):
        self.build("helper.dll", HELPER_SOURCE, ["-shared", "-Wl,--out-implib," + os.path.join(self.work, "libhelper.a")], "x86_64")
        return os.path.join(self.work, "helper.dll")

    def test_cases(self):
        for name, (source, flags, arch, expected) in CASES.items():
            with self.subTest(name):
                shutil.rmtree(self.folder)
                os.mkdir(self.folder)
                link = [f for f in flags if f not in ("HELPER", "COPY")]
                if "HELPER" in flags:
                    helper = self.build_helper_dll()
                    link += ["-L" + self.work, "-lhelper"]
                    if "COPY" in flags:
                        shutil.copy(helper, self.folder)
                program = self.build("program.exe", source, link, arch)
                shutil.copy(program, self.folder)
                status, output = run_check(self.folder)
                if expected is None:
                    self.assertEqual(status, 0, output)
                else:
                    self.assertEqual(status, 1, output)
                    for line in expected:
                        self.assertIn(line.lower(), output.lower())

    def test_mingw_runtime_passes_in_both_bitnesses(self):
        for arch in ("x86_64", "i686"):
            with self.subTest(arch):
                shutil.rmtree(self.folder)
                os.mkdir(self.folder)
                program = self.build("program.exe", '#include <thread>\nint main(){std::thread t([]{});t.join();}', [], arch, "c++")
                gcc_dir = os.path.dirname(subprocess.check_output([compiler(arch), "-print-libgcc-file-name"], text=True).strip())
                runtime = [os.path.join(gcc_dir, n) for n in os.listdir(gcc_dir) if n.startswith(("libstdc++", "libgcc_s"))]
                runtime.append(f"/usr/{arch}-w64-mingw32/lib/libwinpthread-1.dll")
                for dll in [program, *runtime]:
                    shutil.copy(dll, self.folder)
                status, output = run_check(self.folder, arch)
                self.assertEqual(status, 0, output)
                status, output = run_check(self.folder, "i686" if arch == "x86_64" else "x86_64")
                self.assertEqual(status, 1, output)

    def test_missing_runtime_dll_is_named(self):
        program = self.build("program.exe", '#include <thread>\nint main(){std::thread t([]{});t.join();}', [], "x86_64", "c++")
        shutil.copy(program, self.folder)
        status, output = run_check(self.folder)
        self.assertEqual(status, 1, output)
        self.assertIn("imports libstdc++-6.dll, which is neither in the folder", output)

    def test_not_a_program_file(self):
        with open(os.path.join(self.folder, "broken.dll"), "wb") as out:
            out.write(b"MZ" + bytes(100))
        status, output = run_check(self.folder)
        self.assertEqual(status, 1, output)
        self.assertIn("broken.dll: not a Windows program file", output)


if __name__ == "__main__":
    unittest.main()
