#!/usr/bin/env bash
# Runs quillary on every xlsx (and xlsm) file under DIR, files that other programs made:
# each is loaded, every cell quillary reads is compared with what openpyxl reads (where
# they differ, the cell's own XML says which side is right), a request writes a column
# ("Paste >" counts beside the last column of the first sheet holding cells), and the
# workbook is saved over a copy of the file and, loaded from it, to another name. Each
# save is checked: the parts of the package the run had no reason to change are the same
# bytes, openpyxl reads every other cell (values, formulas, styles) and what the sheets
# hold beside them as before, the file loaded stays as it was, and LibreOffice opens the
# saved file and reads its sheets as it reads the file's. Prints a line a file and a
# summary: files loaded, refused by reason, cells that differ by kind, saves that kept
# everything and saves that lost something, with what. Exits 1 when a save lost
# something, quillary refused a file openpyxl opens or read a cell otherwise than the
# file holds it (scripts/xlsx_corpus.py does the work, on four processes).
# Not one of the tests: installs libreoffice-calc-nogui and python3-openpyxl when they
# are missing.
#
#   scripts/xlsx_corpus.sh DIR [QUILLARY] [--keep FOLDER]   (default build/release/cli/quillary;
#                                                            --keep leaves every file made there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ $# -lt 1 ]]; then
  sed -n '2,20p' "$0" >&2
  exit 2
fi
dir=$1
shift
quillary=$root/build/release/cli/quillary
if [[ $# -gt 0 && $1 != --* ]]; then
  quillary=$1
  shift
fi
quillary=$(realpath "$quillary")
# Debian's own Python, which python3-openpyxl installs into.
python=/usr/bin/python3
if ! command -v soffice >/dev/null || ! "$python" -c 'import openpyxl' 2>/dev/null; then
  apt-get install -y --no-install-recommends libreoffice-calc-nogui python3-openpyxl
fi
exec "$python" "$root/scripts/xlsx_corpus.py" "$quillary" "$dir" --jobs 4 "$@"
