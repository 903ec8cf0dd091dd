#!/usr/bin/env python3
"""Runs quillary on a folder of xlsx files that other programs made (scripts/xlsx_corpus.sh).

For each file: quillary loads it (a refusal is named, and checked against openpyxl and
LibreOffice, which may open it), and every cell it reads is compared with what openpyxl
reads; where they differ, the cell's own XML says which side is right. Then a request
writes a column ("Paste >" with PasteType Count beside the last column of the first
sheet that holds cells) and the workbook is saved over a copy of the file and, loaded
from the file, to another name. Each save is checked: every part of the package the run
had no reason to change is the same bytes, openpyxl reads every cell but those of the
written column as before (values, formulas, styles) and what the sheets hold beside
them, the file loaded stays as it was, and LibreOffice opens the saved file and reads
its sheets as it reads the file's (but the written column).

Prints one line a file and a summary; exits 1 when a save lost something, when quillary
refused a file another program opens or read a cell otherwise than the file holds it.

    xlsx_corpus.py QUILLARY DIR [--jobs N] [--keep FOLDER]
"""

import argparse
import collections
import csv
import datetime
import glob
import math
import multiprocessing
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

import warnings

import openpyxl
import openpyxl.worksheet.cell_range
from openpyxl.utils import get_column_letter
from openpyxl.utils.datetime import to_excel

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
PKG = "{http://schemas.openxmlformats.org/package/2006/relationships}"
ERRORS = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"}
NUMBER = re.compile(r"-?[0-9]+(\.[0-9]*)?(E[+-]?[0-9]+)?")
CELL = re.compile(r"\$?([A-Z]{1,3})\$?(\d+)")
ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")
CELL_LIMIT = 32767
LIBREOFFICE_BYTES = 256 << 20  # the most a CSV file of LibreOffice's may take

# ----- the workbook quillary read, saved as a workbook folder --------------------------


def split_words(line):
    """The words of a manifest or side file line (workbook/words.h)."""
    line = line.rstrip("\n")
    words, i = [], 0
    while True:
        while i < len(line) and line[i] in " \t\r":
            i += 1
        if i >= len(line) or line[i] == "#":
            return words
        word = ""
        while i < len(line) and line[i] not in " \t\r":
            if line[i] == '"':
                i += 1
                while True:
                    if line[i] != '"':
                        word += line[i]
                    elif i + 1 < len(line) and line[i + 1] == '"':
                        word += '"'
                        i += 1
                    else:
                        i += 1
                        break
                    i += 1
            else:
                word += line[i]
                i += 1
        words.append(word)


def unescape(word):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "r": "\r", "t": "\t"}.get(m.group(1), m.group(1)), word)


def position(ref):
    m = CELL.fullmatch(ref)
    col = 0
    for ch in m.group(1):
        col = col * 26 + ord(ch) - 64
    return int(m.group(2)), col


def field_value(field, exact):
    """(kind, value, formula) of a cell from its CSV field and its exact value, if any."""
    if field.startswith("'"):
        return ("s", field[1:], None)
    if field.startswith("=") and len(field) > 1:
        return exact + (field,) if exact else ("none", None, field)
    if exact:
        return exact + (None,)
    if field in ("TRUE", "FALSE"):
        return ("b", field == "TRUE", None)
    if field in ERRORS:
        return ("e", field, None)
    if NUMBER.fullmatch(field):
        return ("n", float(field), None)
    return ("s", field, None)


def read_dump(folder):
    """{sheet: {(row, col): (kind, value, formula)}} of a workbook folder."""
    sheets, layouts = [], {}
    with open(os.path.join(folder, "workbook.txt"), encoding="utf-8-sig") as f:
        for line in f:
            w = split_words(line)
            if w and w[0] == "sheet":
                sheets.append((w[1], w[2]))
            elif w and w[0] == "layout":
                layouts[w[1]] = w[2]
    out = {}
    for name, file in sheets:
        fields, exact = {}, {}
        with open(os.path.join(folder, file), encoding="utf-8-sig", newline="") as f:
            for r, row in enumerate(csv.reader(f), 1):
                for c, field in enumerate(row, 1):
                    if field != "":
                        fields[(r, c)] = field
        if name in layouts:
            with open(os.path.join(folder, layouts[name]), encoding="utf-8") as f:
                for line in f:
                    w = split_words(line)
                    if len(w) == 3 and w[0] == "cell":
                        fields[position(w[1])] = unescape(w[2])
                    elif len(w) == 4 and w[0] == "value":
                        kind = {"number": "n", "text": "s", "boolean": "b", "error": "e"}[w[2]]
                        value = {"n": float, "s": unescape, "b": lambda v: v == "TRUE", "e": str}[kind](w[3])
                        exact[position(w[1])] = (kind, value)
        out[name] = {p: field_value(f, exact.get(p)) for p, f in fields.items()}
    return out


# ----- openpyxl -------------------------------------------------------------------------


def openpyxl_value(cell, epoch):
    v = cell.value
    if v is None:
        return None
    if isinstance(v, bool):
        return ("b", v)
    if isinstance(v, (int, float)):
        return ("n", float(v))
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time, datetime.timedelta)):
        return ("n", float(to_excel(v, epoch)))
    if cell.data_type == "e":
        return ("e", str(v))
    return ("s", str(v))


def openpyxl_formula(cell):
    v = cell.value
    if isinstance(v, str) and v.startswith("=") and cell.data_type == "f":
        return v
    text = getattr(v, "text", None)  # an array formula
    return text if isinstance(text, str) else None


def style_of(cell):
    f, fill, b, a = cell.font, cell.fill, cell.border, cell.alignment
    return (cell.number_format, f.b, f.i, f.u, f.strike, f.sz, f.name, str(f.color.rgb if f.color else None),
            fill.patternType, str(fill.fgColor.rgb if fill.fgColor else None),
            tuple(getattr(b, e).style for e in ("left", "right", "top", "bottom")), a.horizontal, a.wrap_text,
            cell.protection.locked)


def read_openpyxl(path, skip=None, sheets_of=None):
    """Values, formulas, styles and what each sheet holds beside them, as openpyxl reads
    them; the cells of `skip` (sheet, column) left out, and with `sheets_of` the sheets
    that file does not have (the component's working sheet, which a request adds to the
    workbook) and the names on them."""
    values = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path)
    epoch = values.epoch
    kept = [ws for ws in formulas.worksheets if sheets_of is None or ws.title in sheets_of]
    added = [ws.title for ws in formulas.worksheets if ws not in kept]
    # Every sheet, chart sheets too, but the one a request added.
    every = [(name, formulas[name].sheet_state) for name in formulas.sheetnames if name not in added]
    names = [n for n in formulas.defined_names.definedName
             if not any(t in (n.attr_text or "") for t in added) and
             (n.localSheetId is None or formulas.worksheets[n.localSheetId] in kept)]
    book = {"sheets": every,
            "names": sorted((n.name, "" if n.localSheetId is None else formulas.worksheets[n.localSheetId].title,
                             n.attr_text) for n in names),
            "epoch": str(epoch)}
    cells, styles, sheets = {}, {}, {}
    for ws in kept:
        wv = values[ws.title]
        skipped = skip[1] if skip and skip[0] == ws.title else None
        # The cells the file has (iter_rows would make every cell of the used rectangle).
        for (r, c), cell in sorted(ws._cells.items()):
            if c == skipped:
                continue
            at = (ws.title, r, c)
            held = wv._cells.get((r, c))
            v = openpyxl_value(held, epoch) if held is not None else None
            fml = openpyxl_formula(cell)
            if v is not None or fml is not None:
                cells[at] = (v, fml)
            if cell.has_style:
                styles[at] = style_of(cell)
        sheets[ws.title] = {
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "links": sorted((c, h.target, h.location, h.display) for c, h in
                            ((h.ref, h) for h in ws._hyperlinks) if not skipped or
                            CELL.fullmatch(c.split(":")[0]) is None or position(c.split(":")[0])[1] != skipped),
            "comments": sorted((c.coordinate, c.comment.text) for c in ws._cells.values()
                               if c.comment is not None and c.column != skipped),
            "validations": sorted(str(v.sqref) for v in ws.data_validations.dataValidation),
            "conditional": sorted(str(r.sqref) for r in ws.conditional_formatting),
            "columns": sorted((k, d.width, d.hidden, d.outlineLevel) for k, d in ws.column_dimensions.items()
                              if not skipped or k != get_column_letter(skipped)),
            "rows": sorted((k, d.height, d.hidden, d.outlineLevel) for k, d in ws.row_dimensions.items()),
            "freeze": str(ws.freeze_panes),
            "filter": str(ws.auto_filter.ref),
            "print": (str(ws.print_area), str(ws.print_title_rows), str(ws.print_title_cols)),
            "protected": ws.protection.sheet,
            "tables": sorted(ws.tables.keys()),
            # Array formulas: objects of their own in later versions of openpyxl, attributes
            # of their first cell before.
            "arrays": sorted([str(c.value.ref) for c in ws._cells.values() if hasattr(c.value, "ref")] +
                             [a["ref"] for a in getattr(ws, "formula_attributes", {}).values()
                              if a.get("t") == "array" and "ref" in a]),
        }
    return book, cells, styles, sheets


# ----- the cell's own XML ---------------------------------------------------------------


def decode(text):
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text or "")


def text_of(element):
    """The text of a shared or inline string: its t elements, phonetic runs left out."""
    parts = []
    for child in element:
        if child.tag == MAIN + "t":
            parts.append(child.text or "")
        elif child.tag == MAIN + "r":
            parts.extend(t.text or "" for t in child.iter(MAIN + "t"))
    return decode("".join(parts))


class FileCells:
    """Cells as the package's XML holds them, read with a reader of its own."""

    def __init__(self, path):
        self.zip = zipfile.ZipFile(path)
        self.sheets = {}
        self.strings = None
        book_part = self.target("", "/officeDocument") or "xl/workbook.xml"
        book = ET.fromstring(self.zip.read(book_part))
        pr = book.find(MAIN + "workbookPr")
        self.date1904 = pr is not None and pr.get("date1904") in ("1", "true")
        rels = self.rels(book_part)
        for sheet in book.iter(MAIN + "sheet"):
            self.sheets[sheet.get("name")] = rels.get(sheet.get(REL + "id"))
        self.book_part = book_part
        self.cache = {}

    def rels(self, part):
        folder, name = os.path.split(part)
        path = os.path.join(folder, "_rels", name + ".rels")
        out = {}
        if path not in self.zip.namelist():
            return out
        for r in ET.fromstring(self.zip.read(path)).iter(PKG + "Relationship"):
            target = r.get("Target")
            out[r.get("Id")] = target[1:] if target.startswith("/") else os.path.normpath(os.path.join(folder, target))
        return out

    def target(self, part, kind):
        folder, name = os.path.split(part)
        path = os.path.join(folder, "_rels", name + ".rels") if part else "_rels/.rels"
        if path not in self.zip.namelist():
            return None
        for r in ET.fromstring(self.zip.read(path)).iter(PKG + "Relationship"):
            if r.get("Type").endswith(kind):
                target = r.get("Target")
                return target[1:] if target.startswith("/") else os.path.normpath(os.path.join(folder, target))
        return None

    def shared(self, i):
        if self.strings is None:
            part = self.target(self.book_part, "/sharedStrings")
            self.strings = [text_of(si) for si in ET.fromstring(self.zip.read(part)).iter(MAIN + "si")] if part else []
        return self.strings[i]

    def value(self, sheet, row, col):
        """(kind, value) of a cell as its XML holds it; None for none."""
        if sheet not in self.cache:
            cells = {}
            for c in ET.fromstring(self.zip.read(self.sheets[sheet])).iter(MAIN + "c"):
                if c.get("r"):
                    cells[position(c.get("r"))] = c
            self.cache[sheet] = cells
        c = self.cache[sheet].get((row, col))
        if c is None:
            return None
        t, v = c.get("t", "n"), c.find(MAIN + "v")
        v = None if v is None else (v.text or "")
        if t == "inlineStr":
            inline = c.find(MAIN + "is")
            return ("s", text_of(inline)) if inline is not None else None
        if v is None:
            return None
        if t == "s":
            return ("s", self.shared(int(v)) if v else "")
        if t == "str":
            return ("e", v) if v in ERRORS and c.find(MAIN + "f") is not None else ("s", decode(v))
        if t == "b":
            return ("b", v in ("1", "true"))
        if t == "e":
            return ("e", v)
        if t == "d":
            day = datetime.datetime.fromisoformat(v.rstrip("Z"))
            epoch = openpyxl.utils.datetime.MAC_EPOCH if self.date1904 else openpyxl.utils.datetime.WINDOWS_EPOCH
            return ("n", float(to_excel(day, epoch)))
        return ("n", float(v)) if v else None


# ----- one file -------------------------------------------------------------------------


def same(a, b):
    if a is None or b is None:
        return a == b
    if a[0] == "n" and b[0] == "n":
        return a[1] == b[1] or (math.isfinite(a[1]) and abs(a[1] - b[1]) <= abs(b[1]) * 1e-15)
    return a == b


def kind_of(ours, theirs):
    if ours is None:
        return "a cell this program does not read"
    if theirs is None:
        return "a cell openpyxl does not read"
    if ours[0] != theirs[0]:
        return "type %s, not %s" % (ours[0], theirs[0])
    if ours[0] == "s" and ours[1].replace("\r\n", "\n") == theirs[1].replace("\r\n", "\n"):
        return "text with CR LF as LF"
    return {"n": "number", "s": "text", "b": "boolean", "e": "error value"}[ours[0]]


# A run that met a fault in the data (status 1) went on, and saved.
WENT_ON = (0, 1)


def run(quillary, script, cwd):
    return subprocess.run([quillary, "run", "-"], input=script, cwd=cwd, capture_output=True, text=True, timeout=300)


def word(text):
    return '"' + text.replace('"', '""') + '"' if re.search(r'[ \t"#]', text) or not text else text


def sheet_ref(name):
    return "'" + name.replace("'", "''") + "'"


def parts_of(path):
    with zipfile.ZipFile(path) as z:
        return {n: z.read(n) for n in z.namelist()}


# The parts a run that writes cells of one sheet may change: that sheet, the workbook part
# and its relationships (the calculation chain goes), the styles, the content types.
MAY_CHANGE = {"[Content_Types].xml", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/styles.xml",
              "xl/calcChain.xml", "docProps/app.xml"}


def check_file(task):
    try:
        return check(*task)
    except Exception as e:  # noqa: BLE001 - named in the file's line, the others go on
        return {"file": os.path.relpath(task[1], task_root), "error": "%s: %s" % (type(e).__name__, e)}


def check(quillary, path, scratch):
    ident = re.sub(r"\W", "_", os.path.relpath(path, task_root))
    work = os.path.join(scratch, ident)
    os.makedirs(work, exist_ok=True)
    ext = os.path.splitext(path)[1].lower()
    # The file, the copy saved over and the file saved to another name: "-" parts each
    # name from the sheets LibreOffice writes beside it.
    names = {how: "%s.%s%s" % (ident, tag, ext) for how, tag in (("original", "f"), ("over", "v"), ("copy", "c"))}
    original = os.path.join(work, names["original"])
    shutil.copyfile(path, original)
    result = {"file": os.path.relpath(path, task_root), "work": work, "names": names, "problems": [], "notes": []}

    # Loaded, and dumped as a workbook folder.
    dump = run(quillary, "load %s\nsave dump\n" % word(names["original"]), work)
    try:
        openpyxl.load_workbook(original)
        result["openpyxl_opens"] = True
    except Exception as e:  # noqa: BLE001 - any failure of the other reader
        result["openpyxl_opens"] = False
        result["openpyxl_error"] = str(e)[:120]
    if dump.returncode != 0:
        err = dump.stderr.strip().splitlines()
        result["refused"] = err[-1] if err else "status %d" % dump.returncode
        return result
    ours = read_dump(os.path.join(work, "dump"))

    # Every cell against openpyxl; the file's XML decides where they differ.
    differences = collections.Counter()
    examples = {}
    if result["openpyxl_opens"]:
        _, theirs, _, _ = read_openpyxl(original)
        xml = FileCells(original)
        compared = 0
        for sheet, cells in ours.items():
            for (r, c), (kind, value, formula) in cells.items():
                compared += 1
                mine = None if kind == "none" else (kind, value)
                other = theirs.get((sheet, r, c), (None, None))[0]
                if formula and mine == ("e", "#NAME?") and other is None:
                    continue  # a formula the file holds without a value
                if same(mine, other) or (mine == ("s", "") and other is None):
                    continue
                if mine and mine[0] == "s" and len(mine[1]) == CELL_LIMIT and other and other[0] == "s" and \
                        other[1].startswith(mine[1]):
                    continue  # cut to what a cell holds, with a note
                truth = xml.value(sheet, r, c)
                side = "openpyxl" if same(mine, truth) else "quillary" if same(other, truth) else "neither"
                k = (side, kind_of(mine, other))
                differences[k] += 1
                examples.setdefault(k, "%s!%s%d: quillary %r, openpyxl %r, the file %r" % (
                    sheet, get_column_letter(c), r, mine, other, truth))
        for (sheet, r, c), (other, _) in theirs.items():
            if (r, c) not in ours.get(sheet, {}) and other is not None and other != ("s", ""):
                truth = xml.value(sheet, r, c) if sheet in xml.sheets else None
                side = "quillary" if same(other, truth) else "openpyxl"
                k = (side, "a cell this program does not read")
                differences[k] += 1
                examples.setdefault(k, "%s!%s%d: openpyxl %r, the file %r" % (
                    sheet, get_column_letter(c), r, other, truth))
        result["compared"] = compared
    result["differences"] = [(side, kind, n, examples[(side, kind)]) for (side, kind), n in differences.items()]

    # A request that writes a column: "Paste >" counts beside the last column of the
    # first sheet that holds cells.
    target = None
    for sheet, cells in ours.items():
        if cells:
            col = max(c for _, c in cells)
            last = max(r for r, c in cells if c == col)
            target = (sheet, col + 1, "%s!%s1:%s%d" % (sheet_ref(sheet), get_column_letter(col),
                                                        get_column_letter(col), last))
            break
    request = ""
    if target:
        request = ("on-error continue\nset MainUserForm.CheckBox6.Caption Count\nsheet %s\nselect %s\n"
                   "call PasteRight Paste_>\n" % (word(target[0]), word(target[2])))
    saves = {"over": "load %s\n%ssave\n" % (word(names["over"]), request),
             "copy": "load %s\n%ssave %s\n" % (word(names["original"]), request, word(names["copy"]))}
    shutil.copyfile(original, os.path.join(work, names["over"]))
    before = parts_of(original)
    result["saves"] = {}
    ran = {how: run(quillary, script, work) for how, script in saves.items()}
    # The column the request wrote: where the saved workbook's cells are not the file's
    # (right of the selection, or of the merged area it lies in).
    skip = None
    if target and ran["over"].returncode in WENT_ON and \
            run(quillary, "load %s\nsave written\n" % word(names["over"]), work).returncode == 0:
        written = read_dump(os.path.join(work, "written")).get(target[0], {})
        was = ours[target[0]]
        columns = {c for (r, c), v in written.items() if was.get((r, c)) != v} | \
                  {c for (r, c) in was if (r, c) not in written}
        if len(columns) > 1:
            result["notes"].append("the request wrote columns %s" % sorted(columns))
        skip = (target[0], min(columns)) if columns else None
    result["target"] = skip
    wanted = read_openpyxl(original, skip) if result["openpyxl_opens"] else None
    if wanted:
        # Formula cells, and every cell of an array formula's area.
        result["formulas"] = {(sheet, r, c) for (sheet, r, c), (_, f) in wanted[1].items() if f}
        for sheet, features in wanted[3].items():
            for ref in features["arrays"]:
                for row in openpyxl.worksheet.cell_range.CellRange(ref).cells:
                    result["formulas"].add((sheet,) + row)
    for how, script in saves.items():
        saved = names[how]
        ran_ = ran[how]
        problems = []
        if ran_.returncode not in WENT_ON:
            err = ran_.stderr.strip().splitlines()
            result["saves"][how] = {"failed": err[-1] if err else "status %d" % ran_.returncode}
            continue
        if how == "copy" and parts_of(original) != before:
            problems.append("the file loaded changed")
        after = parts_of(os.path.join(work, saved))
        sheet_part = FileCells(original).sheets.get(target[0]) if target else None
        for part, data in before.items():
            if part not in after:
                if part != "xl/calcChain.xml":
                    problems.append("part %s lost" % part)
            elif after[part] != data and part not in MAY_CHANGE and part != sheet_part and \
                    re.sub(rb' tabSelected="(1|true)"', b"", after[part]) != re.sub(rb' tabSelected="(1|true)"', b"",
                                                                                   data):
                problems.append("part %s changed" % part)  # more than the tab selected
        if wanted:
            got = read_openpyxl(os.path.join(work, saved), skip, wanted[3])
            for what, a, b in (("the workbook", wanted[0], got[0]),):
                for key in a:
                    if a[key] != b[key]:
                        problems.append("%s's %s: %s, not %s" % (what, key, str(b[key])[:150], str(a[key])[:150]))
            for label, a, b in (("cell", wanted[1], got[1]), ("style", wanted[2], got[2])):
                lost = [k for k in set(a) | set(b) if a.get(k) != b.get(k)]
                if lost:
                    k = sorted(lost)[0]
                    problems.append("%d %ss differ, such as %s!%s%d: %s, not %s" % (
                        len(lost), label, k[0], get_column_letter(k[2]), k[1], str(b.get(k))[:100],
                        str(a.get(k))[:100]))
            for sheet, features in wanted[3].items():
                for key, value in features.items():
                    if got[3].get(sheet, {}).get(key) != value:
                        problems.append("sheet %s's %s: %s, not %s" % (
                            sheet, key, str(got[3].get(sheet, {}).get(key))[:150], str(value)[:150]))
        result["saves"][how] = {"problems": problems}
    return result


task_root = ""


def init(root):
    global task_root
    task_root = root
    # A file that makes a reader take all memory fails alone.
    resource.setrlimit(resource.RLIMIT_AS, (8 << 30, 8 << 30))


# ----- LibreOffice ----------------------------------------------------------------------


def libreoffice_csv(files, outdir):
    """Converts each file's sheets to CSV with LibreOffice (a profile of its own, so that
    it runs beside any other instance), a hundred files a run: STEM-SHEET.csv. No file
    it writes grows past LIBREOFFICE_BYTES."""
    profile = tempfile.mkdtemp(prefix="quillary-lo-")
    limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (LIBREOFFICE_BYTES, LIBREOFFICE_BYTES))
    for start in range(0, len(files), 100):
        try:
            subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--calc",
                            "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,"
                            "false,-1", "--outdir", outdir] + files[start:start + 100],
                           capture_output=True, timeout=3600, preexec_fn=limit)
        except subprocess.TimeoutExpired:
            pass
    shutil.rmtree(profile, ignore_errors=True)


def libreoffice_sheets(outdir, name):
    stem = os.path.splitext(name)[0]
    out = {}
    for path in glob.glob(os.path.join(glob.escape(outdir), glob.escape(stem) + "-*.csv")):
        if os.path.getsize(path) >= LIBREOFFICE_BYTES:
            return None  # too large to compare
        with open(path, encoding="utf-8", errors="replace", newline="") as f:
            rows = [row for row in csv.reader(f)]
        while rows and not any(rows[-1]):
            rows.pop()
        out[os.path.basename(path)[len(stem) + 1:-4]] = rows
    return out


def without_column(rows, col):
    return [row[:col] + row[col + 1:] for row in rows]


def without_formulas(rows, sheet, result):
    cells = {(r, c) for s, r, c in result.get("formulas", ()) if s == sheet}
    return [[("" if (i + 1, j + 1) in cells else v) for j, v in enumerate(row)] for i, row in enumerate(rows)]


def first_difference(a, b):
    for i in range(max(len(a), len(b))):
        x, y = a[i] if i < len(a) else [], b[i] if i < len(b) else []
        for j in range(max(len(x), len(y))):
            if (x[j] if j < len(x) else "") != (y[j] if j < len(y) else ""):
                return "%s%d" % (get_column_letter(j + 1), i + 1)
    return None


def libreoffice_check(results, jobs, outdir):
    """Each saved file is opened by LibreOffice and reads as the file it came from, but
    for the written column."""
    checked = [r for r in results if "saves" in r]
    files = []
    for r in checked:
        files.append(os.path.join(r["work"], r["names"]["original"]))
        files.extend(os.path.join(r["work"], r["names"][h]) for h, s in r["saves"].items() if "problems" in s)
    os.makedirs(outdir, exist_ok=True)

    def convert(files):
        procs = [multiprocessing.Process(target=libreoffice_csv, args=(files[k::jobs], outdir)) for k in range(jobs)]
        for p in procs:
            p.start()
        for p in procs:
            p.join()

    convert(files)
    # A file LibreOffice stopped at ends the run of those after it: they go again, alone.
    missing = [f for f in files if libreoffice_sheets(outdir, os.path.basename(f)) == {}]
    for f in missing:
        libreoffice_csv([f], outdir)
    for r in checked:
        original = libreoffice_sheets(outdir, r["names"]["original"])
        if original is None:
            r["notes"].append("not compared in LibreOffice: its sheets as CSV pass %d MB" % (LIBREOFFICE_BYTES >> 20))
        for how, save in r["saves"].items():
            if "problems" not in save or not original:
                continue
            saved = libreoffice_sheets(outdir, r["names"][how])
            if saved is None:
                r["notes"].append("the %s save not compared in LibreOffice: its sheets as CSV pass %d MB" % (
                    how, LIBREOFFICE_BYTES >> 20))
                continue
            if not saved:
                save["problems"].append("LibreOffice does not open the saved file")
                continue
            for sheet, rows in original.items():
                got = saved.get(sheet)
                if got is None:
                    save["problems"].append("LibreOffice finds no sheet %s in the saved file" % sheet)
                    continue
                # Formulas LibreOffice calculates again may read the written column.
                rows, got = without_formulas(rows, sheet, r), without_formulas(got, sheet, r)
                if r["target"] and sheet == r["target"][0]:
                    rows, got = without_column(rows, r["target"][1] - 1), without_column(got, r["target"][1] - 1)
                if (at := first_difference(rows, got)) is not None:
                    save["problems"].append("LibreOffice reads sheet %s otherwise, first at %s" % (sheet, at))


# ----- the summary ----------------------------------------------------------------------


def main():
    warnings.simplefilter("ignore")  # openpyxl's about what it does not read
    parser = argparse.ArgumentParser()
    parser.add_argument("quillary")
    parser.add_argument("folder")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--keep")
    args = parser.parse_args()
    root = os.path.abspath(args.folder)
    files = sorted(p for p in glob.glob(os.path.join(glob.escape(root), "**", "*"), recursive=True)
                   if p.lower().endswith((".xlsx", ".xlsm")) and os.path.isfile(p))
    scratch = args.keep or tempfile.mkdtemp(prefix="quillary-corpus-")
    os.makedirs(scratch, exist_ok=True)
    quillary = os.path.abspath(args.quillary)
    with multiprocessing.Pool(min(args.jobs, 4), initializer=init, initargs=(root,)) as pool:
        results = []
        for r in pool.imap(check_file, [(quillary, f, scratch) for f in files]):
            results.append(r)
    libreoffice_check(results, min(args.jobs, 4), os.path.join(scratch, "libreoffice"))

    status = 0
    refused = collections.Counter()
    kinds = collections.Counter()
    kept = lost = 0
    lost_what = collections.Counter()
    cells = 0
    for r in results:
        line = r["file"] + ": "
        if "error" in r:
            print(line + "NOT CHECKED: " + r["error"])
            status = 1
            continue
        if "refused" in r:
            others = []
            if r.get("openpyxl_opens"):
                others.append("openpyxl")
            reason = re.sub(r"'[^']*'", "'...'", r["refused"])[:160]
            refused[(reason, bool(others))] += 1
            if others:
                status = 1
            print(line + "REFUSED (%s opens it): %s" % (", ".join(others) or "nothing else", r["refused"]))
            continue
        cells += r.get("compared", 0)
        parts = ["loaded, %d cells" % r.get("compared", 0)]
        for side, kind, n, example in r["differences"]:
            kinds[(side, kind)] += n
            parts.append("%d %s (%s right: %s)" % (n, kind, "quillary" if side == "openpyxl" else
                                                  "openpyxl" if side == "quillary" else "neither", example))
            if side == "quillary":
                status = 1
        for how, save in r["saves"].items():
            if "failed" in save:
                parts.append("save %s FAILED: %s" % (how, save["failed"]))
                lost += 1
                lost_what["the save failed: " + re.sub(r"'[^']*'", "'...'", save["failed"])[:120]] += 1
                status = 1
            elif save["problems"]:
                lost += 1
                status = 1
                parts.append("save %s LOST: %s" % (how, "; ".join(save["problems"])))
                for p in save["problems"]:
                    lost_what[re.sub(r"\d+|'[^']*'|(?<=such as ).*", "#", p)[:120]] += 1
            else:
                kept += 1
        print(line + "; ".join(parts + r["notes"]))

    print()
    print("files: %d; loaded: %d; refused: %d" % (len(results), sum("refused" not in r for r in results),
                                                  sum("refused" in r for r in results)))
    for (reason, others), n in refused.most_common():
        print("  refused %d: %s%s" % (n, reason, " (another program opens it)" if others else ""))
    print("cells read: %d" % cells)
    for (side, kind), n in kinds.most_common():
        print("  %d differ from openpyxl, %s: %s" % (n, "openpyxl wrong" if side == "openpyxl" else
                                                     "quillary wrong" if side == "quillary" else "both unlike the file",
                                                     kind))
    print("saves that kept everything: %d; saves that lost something: %d" % (kept, lost))
    for what, n in lost_what.most_common():
        print("  %d: %s" % (n, what))
    if not args.keep:
        shutil.rmtree(scratch, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
