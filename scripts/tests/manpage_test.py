#!/usr/bin/python3
"""Tests of the manual page made from quillary's --help (manpage.py): on a small help
text, the markup each layout becomes; on any help text, that the page says every word
of it in order; and, given a build (--build DIR), that `cmake --install` puts the page
beside the program, made from that program's own help, and that man(1) reads it without
a warning.

    scripts/tests/manpage_test.py [--build DIR]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
sys.path.insert(0, SCRIPTS)
import manpage  # noqa: E402

BUILD = None

HELP = """\
usage: tool run [--quiet] SCRIPT
       tool --version

tool runs scripts on a sheet: one at a time. It keeps
the sheet's cells.

  tool run SCRIPT          runs SCRIPT (see RUN below)
  tool --version           the build's version

RUN
  tool run [OPTION...] SCRIPT
      Runs the script file SCRIPT; a path with a backslash (a\\b)
      is taken as it is.
  --quiet               keeps standard error to faults and
                        notes
  --save-to PATH
                        saves to PATH
  .dots at the start of a line and 'quotes too.
  Example (two lines):
    printf 'cell A1 "R5, R2"\\n' |
      tool run -

EXIT STATUS
  0    complete: the run went to its end
       and every request did its work.
  2    bad arguments
"""


def words_of_page(page):
    """The words a reader of the page sees below its synopsis, the markup taken out."""
    body = page.split("\n.SH DESCRIPTION\n", 1)[1]
    words = []
    for line in body.split("\n"):
        if line.startswith(".") and not line.startswith(".SH "):
            continue
        line = line.removeprefix(".SH ").removeprefix("\\&")
        line = line.replace("\\fB", "").replace("\\fR", "").replace("\\-", "-").replace("\\e", "\\")
        words += line.split()
    return words


def words_of_help(text):
    """The words of a help text below its usage lines."""
    return text.split("\n\n", 1)[1].split()


class ManPage(unittest.TestCase):
    def setUp(self):
        self.page = manpage.manpage(HELP, "tool 1.2.3\n")
        self.lines = self.page.split("\n")

    def after(self, line, count):
        """The count lines of the page that follow the line given."""
        i = self.lines.index(line)
        return self.lines[i + 1 : i + 1 + count]

    def test_each_layout_of_the_help_becomes_its_markup(self):
        for name, line, following in (
            ("the title carries the version", '.TH TOOL 1 "" "tool 1.2.3" "User Commands"', []),
            ("the name: the description's first words", ".SH NAME", ["tool \\- runs scripts on a sheet"]),
            ("the usage lines, as they stand", ".SH SYNOPSIS", [".nf", "tool run [\\-\\-quiet] SCRIPT", "tool \\-\\-version", ".fi"]),
            ("a heading", ".SH EXIT STATUS", [".TP", "\\fB0\\fR"]),
            ("a term with its lines under it", "\\fBtool run [OPTION...] SCRIPT\\fR", ["Runs the script file SCRIPT; a path with a backslash (a\\eb) is taken as it is."]),
            ("an option and its description, filled", "\\fB\\-\\-quiet\\fR", ["keeps standard error to faults and notes", ".TP"]),
            ("an option whose description starts below it", "\\fB\\-\\-save\\-to PATH\\fR", ["saves to PATH"]),
            ("a line that could be read as a request", "\\&.dots at the start of a line and 'quotes too.", []),
            ("an example, kept as it stands", "Example (two lines):", [".RS", ".nf", "printf 'cell A1 \"R5, R2\"\\en' |", "  tool run \\-", ".fi", ".RE"]),
            ("a numbered term", "\\fB0\\fR", ["complete: the run went to its end and every request did its work."]),
        ):
            with self.subTest(name):
                self.assertIn(line, self.lines)
                self.assertEqual(self.after(line, len(following)), following)

    def test_the_page_says_every_word_of_the_help_in_order(self):
        self.assertEqual(words_of_page(self.page), words_of_help(HELP))

    def test_groff_reads_the_page_without_a_warning(self):
        groff = shutil.which("groff")
        if not groff:
            self.skipTest("groff is not installed")
        run = subprocess.run([groff, "-man", "-Tutf8", "-ww", "-z"], input=self.page, capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stderr), (0, ""))


class Installed(unittest.TestCase):
    """The page `cmake --install` puts beside the program of the build given."""

    def setUp(self):
        if not BUILD:
            self.skipTest("no build given (--build DIR)")
        self.prefix = tempfile.mkdtemp(prefix="quillary-install-")
        self.addCleanup(shutil.rmtree, self.prefix)
        run = subprocess.run(["cmake", "--install", BUILD, "--prefix", self.prefix], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.program = os.path.join(self.prefix, "bin", "quillary")
        self.page_path = os.path.join(self.prefix, "share", "man", "man1", "quillary.1")

    def test_the_installed_page_is_the_installed_programs_help(self):
        help_text = subprocess.run([self.program, "--help"], check=True, capture_output=True, text=True).stdout
        with open(self.page_path, encoding="utf-8") as f:
            page = f.read()
        self.assertEqual(words_of_page(page), words_of_help(help_text))
        self.assertEqual(page, manpage.manpage(help_text, subprocess.run([self.program, "--version"], check=True, capture_output=True, text=True).stdout))

    def test_man_reads_the_installed_page(self):
        if not shutil.which("man"):
            self.skipTest("man is not installed")
        run = subprocess.run(["man", "--warnings", "-l", self.page_path], capture_output=True, text=True,
                             env=dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat"))
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        text = re.sub(r".\x08", "", run.stdout)
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "RUN", "GET", "ACTION", "PARSE", "EXIT STATUS"):
            self.assertRegex(text, rf"(?m)^{heading}$")


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "--build":
        BUILD = sys.argv[2]
        del sys.argv[1:3]
    unittest.main()
