#!/usr/bin/env python3
"""Writes documents/skorrin/text.txt: the hand-written chapters of the
manual (manual_part*.txt) with the tables made here: colour sets, attribute
chart, character chart and index. Every chapter starts at a fixed line
(CHAPTER_STARTS) and the manual has 1590 lines; a chapter shorter than its
room ends with blank lines, one longer stops the script."""

import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
DOCUMENTS = os.path.dirname(HERE)
TOTAL_LINES = 1590
# The first line of each chapter: the program's section starts.
CHAPTER_STARTS = [2, 75, 159, 239, 319, 377, 445, 540, 598, 666, 720,
                  781, 878, 950, 1030, 1111, 1176, 1274, 1331, 1395, 1570]
# A chapter may end with at most this many blank lines.
MOST_BLANKS_AT_END = 4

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


def charset():
    lines = []
    for row in range(8, 16):
        chars = bytes(range(row * 16, row * 16 + 16)).decode("cp437")
        lines.append("{raw}{tab}%Xx   " % row + "  ".join(chars))
    return lines


def index(chapters):
    found = {}
    for number, chapter in enumerate(chapters, start=1):
        for line in chapter[1:]:
            for phrase in re.findall(r"\{b\}(.*?)\{/b\}", line):
                phrase = phrase.strip().rstrip(".:")
                phrase = re.sub(r"^\d+\.\s*", "", phrase)
                if len(phrase) < 3 or not phrase[0].isalpha():
                    continue
                key = phrase.lower()
                entry = found.setdefault(key, [phrase, []])
                if number not in entry[1]:
                    entry[1].append(number)
    lines = []
    letter = None
    for key in sorted(found):
        phrase, numbers = found[key]
        if key[0] != letter:
            if letter is not None:
                lines.append("")
            letter = key[0]
        where = ", ".join(str(n) for n in numbers)
        pad = max(1, 34 - len(phrase))
        lines.append("{tab}" + phrase + "{tab}" * (pad // 8) + " " * (pad % 8) + "chapter " * (len(numbers) == 1) +
                     "chapters " * (len(numbers) > 1) + where)
    return lines


def expand(lines, chapters_so_far):
    out = []
    for line in lines:
        if line.startswith("@cells "):
            attr = int(line[7:9], 16)
            out.append(cell_runs([(attr, line[10:])]))
        elif line == "@colour-sets":
            out += colour_sets()
        elif line == "@attribute-chart":
            out += attribute_chart()
        elif line == "@charset":
            out += charset()
        elif line == "@index":
            out += index(chapters_so_far)
        else:
            out.append(line)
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
    with open(os.path.join(DOCUMENTS, "skorrin", "text.txt"), "w", encoding="utf-8", newline="\n") as out:
        out.write("{# Generated by documents/generate/make_manual.py from manual_part*.txt: do not edit. }\n")
        for line in lines:
            out.write(line + "\n")
    print("blank lines at the chapter ends:", " ".join(str(n) for n in padding))


if __name__ == "__main__":
    main()
