#!/usr/bin/python3
"""Writes quillary's manual page (man(7) markup) from the text of `quillary --help`, so
that the page and the help never differ.

    scripts/manpage.py QUILLARY OUTPUT      runs QUILLARY --help and --version, writes OUTPUT
    scripts/manpage.py --help-file FILE --version TEXT OUTPUT

The help is read by its layout: its first lines ("usage: ...") are the synopsis, the text
before the first heading the description, and each heading (a line of capitals at the
left margin) a section. Within a section, by indentation: a line with deeper lines under
it is a term and those lines its description, as is a line whose words stand two blanks
or more apart from a description in a column of its own (an option and what it does);
the deeper lines after a line that ends in ":" (an example, a list) are kept as they
stand; any other lines at one indentation are a paragraph, filled by the reader.
"""

import os
import re
import subprocess
import sys

HEADING = re.compile(r"^[A-Z][A-Z ]*[A-Z]$")
# A term and its description on one line: the description begins two blanks or more
# after the term, in a column of its own (where further lines of it are indented to).
ROW = re.compile(r"^(\S(?:.*?\S)?) {2,}(\S.*)$")


def escape(text):
    """The text as man(7) prints it: backslashes and hyphens literal, no line read as a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def indent_of(line):
    return len(line) - len(line.lstrip(" "))


def row(line):
    """(term, description, description's column) of a line that is a term and its description, or None."""
    ind = indent_of(line)
    match = ROW.match(line[ind:])
    if not match or "  " in match.group(1) or match.group(1).count('"') % 2:
        return None
    return match.group(1), match.group(2), ind + match.start(2)


def next_filled(lines, i):
    while i < len(lines) and not lines[i].strip():
        i += 1
    return i


def literal(lines):
    base = min(indent_of(l) for l in lines if l.strip())
    out = [".RS", ".nf"]
    out += [escape(l[base:]) if l.strip() else "" for l in lines]
    return out + [".fi", ".RE"]


def render(lines):
    """man(7) markup of lines of help text, read by their indentation."""
    out, i, paragraph, started = [], 0, [], False

    def flush():
        nonlocal paragraph, started
        if paragraph:
            out.extend([".PP"] if started else [])
            out.append(escape(" ".join(paragraph)))
            started, paragraph = True, []

    while i < len(lines):
        line = lines[i]
        if not line.strip():
            flush()
            i += 1
            continue
        ind = indent_of(line)
        j = i + 1
        deeper_after = next_filled(lines, j)
        has_deeper = deeper_after < len(lines) and indent_of(lines[deeper_after]) > ind
        if line.rstrip().endswith(":") and has_deeper:
            # The line that introduces an example or a list is a paragraph of its own.
            flush()
            paragraph.append(line.strip())
            flush()
            end = deeper_after
            while end < len(lines) and (not lines[end].strip() or indent_of(lines[end]) > ind):
                end += 1
            while not lines[end - 1].strip():
                end -= 1
            out.extend(literal(lines[deeper_after:end]))
            i = end
            continue
        term = row(line)
        if term or (has_deeper and deeper_after == j):
            flush()
            if term:
                name, first, column = term
                body = [first]
                while j < len(lines) and lines[j].strip() and indent_of(lines[j]) == column:
                    body.append(lines[j].strip())
                    j += 1
                children = [" " * column + b for b in body]
            else:
                name, children = line.strip(), []
            while j < len(lines) and (not lines[j].strip() or indent_of(lines[j]) > ind):
                if not lines[j].strip() and (next_filled(lines, j) >= len(lines) or indent_of(lines[next_filled(lines, j)]) <= ind):
                    break
                children.append(lines[j])
                j += 1
            out.extend([".TP", "\\fB" + escape(name) + "\\fR"])
            inner = render(children)
            if ".TP" in inner:
                # Terms of its own: its first paragraph beside the term, the rest indented.
                lead = 0
                while lead < len(inner) and not inner[lead].startswith("."):
                    lead += 1
                out.extend(inner[:lead] + [".RS"] + inner[lead:] + [".RE"])
            else:
                out.extend(".IP" if l == ".PP" else l for l in inner)
            started = True
            i = j
            continue
        paragraph.append(line.strip())
        i += 1
    flush()
    return out


def manpage(help_text, version):
    """The manual page of a program whose --help prints help_text and --version version."""
    lines = help_text.rstrip("\n").split("\n")
    synopsis = []
    while lines and lines[0].strip():
        synopsis.append(re.sub(r"^usage:\s*", "", lines.pop(0)).strip())
    program = synopsis[0].split()[0] if synopsis else "quillary"
    sections, title, body = [], "DESCRIPTION", []
    for line in lines:
        if HEADING.match(line):
            sections.append((title, body))
            title, body = line, []
        else:
            body.append(line)
    sections.append((title, body))
    description = "\n".join(sections[0][1]).strip().split("\n\n")[0]
    summary = re.split(r"[:.]", " ".join(description.split()))[0]
    summary = summary[len(program) + 1 :] if summary.startswith(program + " ") else summary
    version = version.strip()
    out = [
        f'.TH {program.upper()} 1 "" "{escape(version)}" "User Commands"',
        ".SH NAME",
        f"{escape(program)} \\- {escape(summary)}",
        ".SH SYNOPSIS",
        ".nf",
        *(escape(s) for s in synopsis),
        ".fi",
    ]
    for title, body in sections:
        out.append(".SH " + escape(title))
        out.extend(render(body))
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) == 5 and argv[0] == "--help-file" and argv[2] == "--version":
        with open(argv[1], encoding="utf-8") as f:
            help_text = f.read()
        version, output = argv[3], argv[4]
    elif len(argv) == 2:
        program, output = argv
        environment = dict(os.environ, COLUMNS="80")
        run = lambda *args: subprocess.run([program, *args], check=True, capture_output=True, text=True, env=environment).stdout
        help_text, version = run("--help"), run("--version")
    else:
        sys.stderr.write(__doc__.split("\n\n")[1] + "\n")
        return 2
    page = manpage(help_text, version)
    with open(output + ".tmp", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(output + ".tmp", output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
