#!/usr/bin/env python3
"""Writes documents/skorrin/text.txt: the hand-written chapters of the
manual (manual_part*.txt) with the tables made here: colour sets, attribute
chart, character chart and index. Every chapter starts at a fixed line
(CHAPTER_STARTS) and the manual has 1590 lines; a chapter shorter than its
room ends with blank lines, one longer stops the script."""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DOCUMENTS = os.path.dirname(HERE)
TOTAL_LINES = 1590
# The first line of each chapter: the program's section starts.
CHAPTER_STARTS = [2, 75, 159, 239, 319, 377, 445, 540, 598, 666, 720,
                  781, 878, 950, 1030, 1111, 1176, 1274, 1331, 1395, 1570]
# A chapter may end with at most this many blank lines.
MOST_BLANKS_AT_END = 4
# With --index-report, the chapters that name an index entry but are not
# given for it are listed on the standard error. With --stdout the manual
# goes to the standard output and text.txt is left as it is.
REPORT = "--index-report" in sys.argv[1:]
TO_STDOUT = "--stdout" in sys.argv[1:]

# Default, bold, italic, underline, title and status rows.
COLOUR_SETS = [
    (0x07, 0x0E, 0x0A, 0x0F, 0x70),
    (0x07, 0x0C, 0x0A, 0x0E, 0x80),  # the manual's own
    (0x07, 0x0C, 0x0E, 0x0A, 0x40), (0x07, 0x0E, 0x0F, 0x03, 0x80), (0x07, 0x0F, 0x0E, 0x03, 0x1E),
    (0x0F, 0x0E, 0x0B, 0x0A, 0x4F), (0x02, 0x03, 0x0E, 0x0F, 0x80), (0x0E, 0x0F, 0x0A, 0x0B, 0x1F),
    (0x03, 0x0F, 0x0E, 0x04, 0x90), (0x03, 0x0F, 0x02, 0x04, 0x30), (0x1F, 0x1E, 0x1A, 0x1C, 0x90),
    (0x1F, 0x1E, 0x1A, 0x13, 0x70), (0x1F, 0x1E, 0x1A, 0x1B, 0x30), (0x1E, 0x1F, 0x1B, 0x17, 0x70),
    (0x1A, 0x1F, 0x1E, 0x1B, 0x90), (0x9F, 0x9E, 0x9A, 0x9B, 0x70), (0x5E, 0x5F, 0x5A, 0x5B, 0x40),
    (0x8F, 0x8E, 0x8A, 0x8B, 0x70), (0xF0, 0xF1, 0xF4, 0xF2, 0x70),
]

# Values that a cell field stores as an escape (00h 00h digit).
ESCAPES = {0x09: "^1", 0x0A: "^2", 0x0D: "^3", 0x1A: "^4", 0x1B: "^5", 0x00: "^0"}

COLOUR_NAMES = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey",
                "dark grey", "light blue", "light green", "light cyan", "light red",
                "light magenta", "yellow", "white"]


def byte_field(value):
    return ESCAPES.get(value, "%02X" % value)


def count_field(value):
    return ESCAPES.get(value, str(value))


def char_field(ch):
    if ch == " ":
        return "#20"
    if ch == ",":
        return "#2C"
    return ch


def cell_runs(pieces):
    """pieces: (attribute, text); runs of equal characters become one run."""
    runs = []
    for attr, text in pieces:
        i = 0
        while i < len(text):
            j = i
            while j < len(text) and text[j] == text[i] and j - i < 255:
                j += 1
            runs.append("%s,%s,%s" % (byte_field(attr), char_field(text[i]), count_field(j - i)))
            i = j
    return "{cellsattr} " + " ".join(runs)


def colour_sets():
    lines = []
    for n, (text, bold, italic, underline, status) in enumerate(COLOUR_SETS):
        label = "Set %2d%s " % (n, " (own)" if n == 1 else "      ")
        lines.append(cell_runs([(0x07, label), (text, " Plain text "), (bold, " Bold "),
                                (italic, " Italic "), (underline, " Underlined "),
                                (status, " Title and status ")]))
    return lines


def attribute_chart():
    lines = ["{tab}   Foreground 0 to F, across; background 0 to F, down:", ""]
    for back in range(16):
        pieces = [(0x07, "  %X  " % back)]
        for fore in range(16):
            pieces.append((back * 16 + fore, " %X%X" % (back, fore)))
        lines.append(cell_runs(pieces))
    lines.append("")
    for k in range(0, 16, 4):
        lines.append("{tab}" + "   ".join("%X %-13s" % (c, COLOUR_NAMES[c]) for c in range(k, k + 4)).rstrip())
    return lines


def info_window():
    """The info window of this manual as the screen shows it: the frame in
    columns 9 to 71 of rows 6 to 20, the info lines of the settings centred
    between columns 10 and 70 from row 8."""
    info = []
    with open(os.path.join(DOCUMENTS, "skorrin", "settings.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("Info:"):
                info.append(line[5:].strip())
    inner = 61
    rows = [""] + info + [""] * (12 - len(info))
    lines = ["{raw}{tab}\u250c" + "\u2500" * inner + "\u2510"]
    for text in rows:
        left = (inner - len(text)) // 2
        lines.append("{raw}{tab}\u2502" + " " * left + text + " " * (inner - left - len(text)) + "\u2502")
    lines.append("{raw}{tab}\u2514" + "\u2500" * inner + "\u2518")
    return lines


def charset():
    lines = []
    for row in range(8, 16):
        chars = bytes(range(row * 16, row * 16 + 16)).decode("cp437")
        lines.append("{raw}{tab}%Xx   " % row + "  ".join(chars))
    return lines


def plain_text(line):
    """A line of a chapter as words to search: cell runs as their
    characters, markup left out."""
    if line.startswith("{cellsattr}") or line.startswith("{cells}"):
        return " ".join(run.split(",")[-2] for run in line.split()[1:])
    line = re.sub(r"^(\{section\}|\{screen\}|\{raw\})+", "", line)
    line = re.sub(r"^\{run\}\[[^]]*\]", "", line)
    return re.sub(r"\{/?[biu]\}|\{pb\}|\{ff\}|\{tab\}", " ", line).replace("{{", "{")


def mentions(term, chapter):
    """Whether a chapter names term: a whole word (or words, across line
    ends); a term in small letters matches any case, and a term with markup
    is looked for in the marked-up lines."""
    if "{" in term:
        return any(term in line for line in chapter)
    text = " ".join(" ".join(plain_text(line) for line in chapter).split())
    pattern = r"(?<![A-Za-z0-9])" + re.escape(term) + r"(?![A-Za-z0-9])"
    return re.search(pattern, text, 0 if term != term.lower() else re.IGNORECASE) is not None


def without_index(chapter):
    """A chapter's lines without its @index blocks, which name everything."""
    lines, inside = [], False
    for line in chapter:
        if line.startswith("@index "):
            inside = True
        elif inside and line == "@end":
            inside = False
        elif not inside:
            lines.append(line)
    return lines


INDEX_WIDTH = 78  # the index fits the screen
INDEX_INDENT = 2
INDEX_GAP = 3  # between the columns of entries
NUMBERS_GAP = 2  # between an entry and its chapters


def index_entries(rows):
    """'entry [term; term] = 3, 12' -> (entry, terms, chapters)."""
    entries = []
    for row in rows:
        text, numbers = row.rsplit(" = ", 1)
        terms = [text]
        match = re.fullmatch(r"(.*?) \[(.*)\]", text)
        if match:
            text, terms = match.group(1), match.group(2).split("; ")
        entries.append((text, terms, [int(n) for n in numbers.split(", ")]))
    return entries


def index(rows, columns, chapters, report):
    """A hand-written index in one or two columns, in alphabetical order,
    the chapters aligned after the entries. Every chapter it gives must
    name the entry; with report, the other chapters that name it are listed
    on the standard error, to be looked through."""
    entries = index_entries(rows)
    chapters = [without_index(c) for c in chapters]
    for text, terms, numbers in entries:
        for n in numbers:
            assert any(mentions(t, chapters[n - 1]) for t in terms), "index: chapter %d does not name %s" % (n, text)
        others = [n for n, c in enumerate(chapters, start=1)
                  if n not in numbers and any(mentions(t, c) for t in terms)]
        if report and others:
            sys.stderr.write("index: %s: also in %s\n" % (text, ", ".join(map(str, others))))
    entries.sort(key=lambda e: (re.sub(r"^[^A-Za-z0-9]+", "", e[0]).lower(), e[0]))
    cells = [(text, ", ".join(map(str, numbers))) for text, _, numbers in entries]
    width = (INDEX_WIDTH - INDEX_INDENT - INDEX_GAP * (columns - 1)) // columns
    rows_needed = (len(cells) + columns - 1) // columns
    # Down the first column, then the second; each aligns its own numbers.
    parts = [cells[c * rows_needed:(c + 1) * rows_needed] for c in range(columns)]
    lines = []
    for r in range(rows_needed):
        line = ""
        for c, part in enumerate(parts):
            if r >= len(part):
                break
            text, where = part[r]
            at = max(len(t) for t, _ in part) + NUMBERS_GAP
            cell = text + " " * (at - len(text)) + where
            assert len(cell) <= width, "index entry too wide: " + text
            line += " " * (INDEX_INDENT + (width + INDEX_GAP) * c - visible(line)) + cell.replace("{", "{{")
        lines.append(line.rstrip())
    return lines


def visible(text):
    """The columns that a marked-up text takes on the screen."""
    text = text.replace("{tab}", " " * 8).replace("{{", "{")
    return len(re.sub(r"\{/?[biu]\}|\{pb\}|\{ff\}", "", text))


CELL = "\u00a6"  # separates the cells of a table row; not in code page 437
TABLE_GAP = 3


def table(rows, column=0, mark=""):
    """Rows of cells split at CELL, laid out with blanks (a TAB is always 8
    blanks, so only blanks line up): each column starts TABLE_GAP columns after
    the widest cell before it, and the second column not before column
    (counted from 1), so that tables of one chapter can line up. mark (such
    as {raw}) goes before every line."""
    cells = [[c.rstrip() if k == 0 else c.strip() for k, c in enumerate(row.split(CELL))] for row in rows]
    starts = [0]
    for k in range(max(len(r) for r in cells) - 1):
        widths = [starts[k] + visible(r[k]) for r in cells if len(r) > k + 1]
        starts.append(max(max(widths) + TABLE_GAP, column - 1 if k == 0 else 0))
    out = []
    for r in cells:
        line = ""
        for k, cell in enumerate(r):
            if k > 0:
                line += " " * (starts[k] - visible(line))
            line += cell
        out.append(mark + line.rstrip())
    return out


def expand(lines, all_chapters):
    out = []
    rows = None
    for line in lines:
        if rows is not None:
            if line == "@end" and index_columns:
                out += index(rows, index_columns, all_chapters, REPORT)
                rows = None
            elif line == "@end":
                out += table(rows, column, mark)
                rows = None
            else:
                rows.append(line)
        elif line.startswith("@index "):
            # @index columns: entries up to @end
            rows = []
            index_columns = int(line.split()[1])
        elif line.startswith("@table"):
            rows = []
            index_columns = 0
            # @table [column] [raw]
            words = line.split()[1:]
            column = int(words[0]) if words and words[0].isdigit() else 0
            mark = "{raw}" if "raw" in words else ""
        elif line.startswith("@cells "):
            attr = int(line[7:9], 16)
            out.append(cell_runs([(attr, line[10:])]))
        elif line == "@colour-sets":
            out += colour_sets()
        elif line == "@attribute-chart":
            out += attribute_chart()
        elif line == "@info-window":
            out += info_window()
        elif line == "@charset":
            out += charset()
        else:
            out.append(line)
    assert rows is None, "@table without @end"
    return out


def split_chapters(lines):
    head, chapters = [], []
    for line in lines:
        if line.startswith("{section}"):
            chapters.append([line])
        elif chapters:
            chapters[-1].append(line)
        else:
            head.append(line)
    return head, chapters


def main():
    raw = []
    for name in ("manual_part1.txt", "manual_part2.txt", "manual_part3.txt", "manual_part4.txt"):
        with open(os.path.join(HERE, name), encoding="utf-8") as f:
            raw += f.read().rstrip("\n").split("\n")
    head, chapters = split_chapters(raw)
    chapters = [expand(c, chapters) for c in chapters]
    assert len(chapters) == len(CHAPTER_STARTS), len(chapters)
    assert len(head) == CHAPTER_STARTS[0] - 1, len(head)
    ends = CHAPTER_STARTS[1:] + [TOTAL_LINES + 1]
    padding = []
    for number, (chapter, start, end) in enumerate(zip(chapters, CHAPTER_STARTS, ends), start=1):
        while chapter and chapter[-1] == "":
            chapter.pop()
        room = end - start
        assert len(chapter) <= room, "chapter %d is %d lines too long" % (number, len(chapter) - room)
        spare = room - len(chapter)
        assert spare <= MOST_BLANKS_AT_END, "chapter %d is %d lines short" % (number, spare - MOST_BLANKS_AT_END)
        chapter += [""] * spare
        padding.append(spare)
    lines = head + [line for c in chapters for line in c]
    assert len(lines) == TOTAL_LINES
    text = "{# Generated by documents/generate/make_manual.py from manual_part*.txt: do not edit. }\n"
    text += "".join(line + "\n" for line in lines)
    if TO_STDOUT:
        sys.stdout.buffer.write(text.encode("utf-8"))
        return
    with open(os.path.join(DOCUMENTS, "skorrin", "text.txt"), "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    print("blank lines at the chapter ends:", " ".join(str(n) for n in padding))


if __name__ == "__main__":
    main()
