#!/usr/bin/python3
"""Checks that the texts a user reads stay in their module's messages files: a string
literal in a source of one of MODULES, outside its messages files, that reads as words
is reported, and the check exits 1.

The sources are each module's .cpp and .h files and those of its internal/ folder, but
not its messages files (messages.h, messages.cpp and the same under internal/), nor its
tests/ and bench/ folders. Comments and #include lines are passed over; literals written
one after another are one text.

A literal reads as words when two words of two letters or more stand in it with a blank
between them ("OK to continue?", " Progress: " after a name does not; "Cnt= " does not).
So a message, a prompt or a caption of several words is caught, and what the code uses
to do its work (separators, number formats, names without blanks such as routine names
and host macros) is not. A single word the user reads (a button's caption) belongs in the
messages files all the same, but the check does not tell it from a word the code uses.

A literal that reads as words and is no text for the user (a word the code looks for in
the user's data, say) is marked with the comment `// not a message`, followed by why, on
its first line or on the line above it.

    scripts/check_messages.py [--root DIR]
"""

import argparse
import os
import re
import sys

MODULES = ("actions", "blocks", "drivers")
MESSAGE_FILES = ("messages.h", "messages.cpp", "internal/messages.h", "internal/messages.cpp")
MARK = "not a message"

# One token of C++ source that matters here: a comment, a raw or plain string literal, a
# character literal, or anything else up to the next of them.
TOKEN = re.compile(
    r"""(?P<comment>//[^\n]*|/\*.*?\*/)"""
    r"""|(?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<rawbody>.*?)\)(?P=delim)")"""
    r"""|(?P<string>(?:u8|u|U|L)?"(?P<body>(?:[^"\\\n]|\\.)*)")"""
    r"""|(?P<char>'(?:[^'\\\n]|\\.)*')"""
    r"""|(?P<blank>\s+)"""
    r"""|(?P<other>[A-Za-z_0-9]+|.)""",
    re.S,
)
ESCAPE = re.compile(r"\\(?:u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|x[0-9A-Fa-f]+|[0-7]{1,3}|.)")
WORDS = re.compile(r"[A-Za-z]{2,}[^A-Za-z]*\s[^A-Za-z]*[A-Za-z]{2,}")


def literals(source):
    """The texts of the literals of `source`, as (line, spelling, text): adjacent literals
    joined, escapes read as blanks."""
    source = re.sub(r"^[ \t]*#[ \t]*include[^\n]*", "", source, flags=re.M)
    found, current, line = [], None, 1
    for m in TOKEN.finditer(source):
        if m.group("string") is not None or m.group("raw") is not None:
            body = m.group("body") if m.group("string") is not None else m.group("rawbody")
            text = ESCAPE.sub(" ", body) if m.group("string") is not None else body
            if current is None:
                current = [line, m.group(0), text]
            else:
                current[1] += " " + m.group(0)
                current[2] += text
        elif m.group("blank") is None and m.group("comment") is None and current is not None:
            found.append(tuple(current))
            current = None
        line += m.group(0).count("\n")
    if current is not None:
        found.append(tuple(current))
    return found


def reads_as_words(text):
    return WORDS.search(text) is not None


def marked(lines, line):
    """Whether the literal on `line` (from 1) carries the mark on its line or the one above."""
    return any(MARK in lines[i] for i in (line - 1, line - 2) if 0 <= i < len(lines) and "//" in lines[i])


def sources(root, module):
    folder = os.path.join(root, module)
    for sub in ("", "internal"):
        here = os.path.join(folder, sub)
        if not os.path.isdir(here):
            continue
        for name in sorted(os.listdir(here)):
            relative = os.path.join(sub, name) if sub else name
            if name.endswith((".cpp", ".h")) and relative not in MESSAGE_FILES:
                yield os.path.join(module, relative)


def check(root):
    """The complaints, one line each, about the sources under `root`."""
    complaints = []
    for module in MODULES:
        for path in sources(root, module):
            with open(os.path.join(root, path), encoding="utf-8") as f:
                source = f.read()
            lines = source.split("\n")
            for line, spelling, text in literals(source):
                if reads_as_words(text) and not marked(lines, line):
                    shown = spelling if len(spelling) <= 70 else spelling[:67] + "..."
                    complaints.append(
                        f"{path}:{line}: a text for the user outside {module}'s messages files: {shown}"
                    )
    return complaints


def main(argv):
    parser = argparse.ArgumentParser(description="Checks that the texts a user reads stay in the messages files.")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
    args = parser.parse_args(argv)
    complaints = check(args.root)
    for line in complaints:
        print(line)
    if complaints:
        print(
            f"messages: {len(complaints)} texts outside the messages files: move each into its module's "
            f"messages.h (internal/messages.h when only the module reads it), or mark a literal that is no text "
            f"for the user with the comment // {MARK} (and why)"
        )
        return 1
    print(f"messages: the texts of {', '.join(MODULES)} are in their messages files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
