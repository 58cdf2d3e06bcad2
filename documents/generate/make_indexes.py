#!/usr/bin/env python3
"""Writes documents/vardrel/text.txt and documents/pellune/text.txt from the
hand-written lists in lists.py. Deterministic: the same lists give the same
files. Run it again after changing the lists, and commit both outputs."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lists  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DOCUMENTS = os.path.dirname(HERE)

GROUP = 3  # entries between blank lines
TITLE_WIDTH = 36
AUTHOR_WIDTH = 19
ISSUE_WIDTH = 6


class Random:
    """A small linear congruential generator, so the output never depends on
    the Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state

    def below(self, n):
        return self.next() % n

    def choice(self, items):
        return items[self.below(len(items))]

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]


def pad(text_width, width):
    """Blanks from a column to the next: TABs for each 8, blanks for the rest."""
    n = max(1, width - text_width)
    return "{tab}" * (n // 8) + " " * (n % 8)


def capital(text):
    return text[0].upper() + text[1:]


def escape(text):
    return text.replace("{", "{{")


def entry_line(title, author, issue, page):
    line = escape(title) + pad(len(title), TITLE_WIDTH)
    line += author + pad(len(author), AUTHOR_WIDTH)
    line += issue + pad(len(issue), ISSUE_WIDTH)
    line += str(page)
    return line


def header_line():
    return ("{u}Title{/u}" + pad(5, TITLE_WIDTH) + "{u}Author{/u}" + pad(6, AUTHOR_WIDTH) +
            "{u}Issue{/u}" + pad(5, ISSUE_WIDTH) + "{u}Page{/u}")


# Patterns that read well with a subject such as "the 32 MB limit".
THE_PATTERNS = {"{s} explained", "Inside {s}", "The truth about {s}", "More on {s}", "Letters: {s}",
                "A closer look at {s}", "Myths about {s}", "Notes on {s}", "Q&A: {s}", "{s} revisited",
                "{s}: ask the expert", "Living with {s}", "{s} in practice", "{s}: second thoughts"}


def titles_for(subjects, extra, general, count, rnd):
    candidates = []
    for pattern in extra + general:
        if "{s}" in pattern:
            for s in subjects:
                if s.startswith("the ") and pattern in general and pattern not in THE_PATTERNS:
                    continue
                candidates.append(capital(pattern.replace("{s}", s)))
        else:
            candidates.append(capital(pattern))
    seen = set()
    unique = []
    for c in candidates:
        if len(c) <= TITLE_WIDTH - 2 and c not in seen:
            seen.add(c)
            unique.append(c)
    rnd.shuffle(unique)
    titles = unique[:count]
    part = 2
    while len(titles) < count:
        for c in unique:
            if len(titles) == count:
                break
            follow_up = "%s, part %d" % (c, part)
            if len(follow_up) <= TITLE_WIDTH - 2:
                titles.append(follow_up)
        part += 1
    return titles


def issue(rnd, first_year=85, last_year=91):
    return "%d/%d" % (1 + rnd.below(12), first_year + rnd.below(last_year - first_year + 1))


def split_count(total, weights):
    """Whole numbers in proportion to weights, adding up to total."""
    whole = sum(weights)
    counts = [total * w // whole for w in weights]
    i = 0
    while sum(counts) < total:
        counts[i % len(counts)] += 1
        i += 1
    return counts


def index_section(name, topics, length, rnd, reviews):
    lines = ["{section}{pb}{b}%s{/b}" % name, "", header_line(), ""]
    # Each topic: heading, its entries, a blank line between groups of GROUP
    # (an index reads more easily in short blocks), and a blank line after it.
    fixed = len(lines) + 2 * len(topics)
    weights = [len(t[1]) * 4 + len(t[2]) for t in topics]
    # Entries e of a topic take e + (e - 1) // GROUP lines; find the total of
    # entries that fills the section exactly.
    room = length - fixed
    entries_total = room * GROUP // (GROUP + 1)
    while True:
        counts = split_count(entries_total, weights)
        used = sum(c + (c - 1) // GROUP for c in counts)
        if used == room:
            break
        entries_total += 1 if used < room else -1
        counts = split_count(entries_total, weights)
        used = sum(c + (c - 1) // GROUP for c in counts)
        if used == room:
            break
        if used > room:
            # One entry less leaves one line: a closing blank line fills it.
            entries_total -= 1
            counts = split_count(entries_total, weights)
            used = sum(c + (c - 1) // GROUP for c in counts)
            break
    authors = lists.AUTHORS
    for (heading, subjects, extra), count in zip(topics, counts):
        lines.append("{b}%s{/b}" % heading)
        general = [] if reviews else lists.GENERAL_PATTERNS
        if reviews:
            general = ["Ten tips for {s}", "Living with {s}", "{s}: second thoughts", "Letters: {s}"]
        titles = sorted(titles_for(subjects, extra, general, count, rnd), key=str.lower)
        regulars = [rnd.choice(authors) for _ in range(3)]
        for k, title in enumerate(titles):
            if k > 0 and k % GROUP == 0:
                lines.append("")
            author = rnd.choice(regulars) if rnd.below(3) else rnd.choice(authors)
            lines.append(entry_line(title, author, issue(rnd), 3 + rnd.below(194)))
        lines.append("")
    while len(lines) < length:
        lines.insert(len(lines) - 1, "")
    assert len(lines) == length, (name, len(lines), length)
    return lines


VARDREL_HEAD = ["{b}VARDREL{/b}  -  the article index of the magazine, issues 1/85 to 12/91"]

VARDREL_ABOUT = [
    "{section}{b}About this index{/b}",
    "",
    "This index lists the articles that the magazine printed from issue 1/85",
    "to issue 12/91, with their {i}title{/i}, {i}author{/i}, {i}issue{/i} and {i}page{/i}. The",
    "articles are grouped by subject; within a group they stand in the",
    "alphabetical order of their titles. Issue 5/89 means May 1989.",
    "",
    "Press {b}M{/b} or {b}Esc{/b} for the section menu, {b}F{/b} to find a word, {b}R{/b} or Enter",
    "to find it again, {b}P{/b} to print lines, {b}T{/b} to send them to a file and",
    "{b}I{/b} for information about this index. {b}F1{/b} or {b}H{/b} shows the key help.",
    "",
    "{b}The other indexes{/b}: bring one of the lines below onto the screen and",
    "press {b}X{/b}. Leave the other index with {b}Q{/b} and you are back here.",
    "",
    "{run}[X:PELLUNE]{tab}Trade-show reports index (PELLUNE)",
    "{run}[X -P:PELLUNE]{tab}Trade-show reports index, back here without a key",
    "{run}[X:SKORRIN]{tab}The reader's manual (SKORRIN)",
    "",
    "{screen}{i}This note shows on the screen only; it is never printed or sent.{/i}",
    "{screen}{i}Choose a line with the arrow keys when X finds several.{/i}",
    "",
    "The section titles of the menu are also printed at the top of each",
    "section. Printing a whole section starts it on a new page.",
]

VARDREL_OTHER = [
    "{section}{pb}{b}OTHER INDEXES AND PROGRAMS{/b}",
    "",
    "Press {b}X{/b} while one of the lines below is on the screen to run the",
    "program it names. With several of them on the screen, a bar picks one:",
    "move it with the arrow keys and press Enter or X, or Esc to run none.",
    "{cellsattr} 1E,\u2550,70",
    "{run}[X:PELLUNE]PELLUNE{tab}The index of trade-show reports",
    "{run}[X -S:PELLUNE]PELLUNE{tab}The same, run without swapping this index out",
    "{run}[X -P:PELLUNE]PELLUNE{tab}The same, back here at once when you leave it",
    "{run}[X:SKORRIN]SKORRIN{tab}The reader's manual: keys, find, print, colours",
    "{run}[X -P -S:SKORRIN]SKORRIN{tab}The manual, no swapping and no key at the end",
    "{run}[X:KALDREN /LETTERS]KALDREN{tab}The readers' letters index (not on this disk)",
    "{cellsattr} 1E,\u2550,70",
    "",
    "KALDREN is not published yet: its line shows what the reader says when",
    "a program cannot be found. The index programs look for each other in",
    "the current directory and along the PATH.",
    "",
    "{i}Corrections to this index are welcome: write to the index desk,{/i}",
    "{i}quoting the issue and page of the article.{/i}",
    "{b}End of the index.{/b}",
]


def make_vardrel():
    rnd = Random(1985)
    lengths = [1021, 1532, 1335, 1270, 1259, 1311]
    lines = list(VARDREL_HEAD) + list(VARDREL_ABOUT)
    for k, ((name, topics), length) in enumerate(zip(lists.VARDREL_SECTIONS, lengths)):
        lines += index_section(name, topics, length, rnd, reviews=(k == lists.REVIEW_SECTION_INDEX))
    lines += VARDREL_OTHER
    assert len(lines) == 7773, len(lines)
    return lines


MONTHS = {"spring": [3, 4, 5], "summer": [6, 7, 8], "autumn": [9, 10, 11], "winter": [12, 1, 2]}
MONTH_NAMES = ["January", "February", "March", "April", "May", "June", "July", "August",
               "September", "October", "November", "December"]


def show_section(title, shows, months, length, rnd):
    lines = ["{section}{pb}{b}%s{/b}" % title, "", header_line(), ""]
    groups = []
    for year in range(85, 92):
        for show in shows:
            groups.append((year, show, rnd.choice(months)))
    # Drop shows until every group can hold at least two reports.
    while len(lines) + len(groups) * 4 > length:
        groups.pop(rnd.below(len(groups)))
    groups.sort(key=lambda g: (g[0], months.index(g[2]), shows.index(g[1])))
    room = length - len(lines) - 2 * len(groups)
    counts = split_count(room, [2 + rnd.below(5) for _ in groups])
    for (year, show, month), count in zip(groups, counts):
        lines.append("{b}%s, %s 19%d{/b}" % (show, MONTH_NAMES[month - 1], year))
        subjects = list(lists.SHOW_REPORT_SUBJECTS)
        rnd.shuffle(subjects)
        subjects = subjects[:count + 2]
        titles = titles_for(subjects, lists.SHOW_FIXED[:2], lists.SHOW_PATTERNS, count, rnd)
        issue_month = month % 12 + 1
        issue_year = year + (1 if month == 12 else 0)
        page = 8 + rnd.below(60)
        for t in titles:
            author = rnd.choice(lists.AUTHORS)
            lines.append(entry_line(t, author, "%d/%d" % (issue_month, issue_year), page))
            page += 1 + rnd.below(5)
        lines.append("")
    assert len(lines) == length, (title, len(lines), length)
    return lines


PELLUNE_HEAD = ["{b}PELLUNE{/b}  -  index of the magazine's trade-show reports, 1985 to 1991"]

PELLUNE_ABOUT = [
    "{section}{pb}{b}ABOUT THIS INDEX{/b}",
    "",
    "Every report that the magazine printed from the computer shows of 1985",
    "to 1991 is listed here under its show: title, author, issue and page.",
    "Shows abroad are reported in the issue after the show, like the others.",
    "",
    "{b}Keys{/b}: {b}M{/b} or {b}Esc{/b} the section menu, {b}F{/b} find, {b}R{/b} find again,",
    "{b}B{/b} mark a block, {b}P{/b} print, {b}T{/b} send to a file, {b}I{/b} information,",
    "{b}F1{/b} or {b}H{/b} the key help, {b}Q{/b} quit.",
    "{ff}",
    "{cellsattr} 1F,\u2554,1 1F,\u2550,52 1F,\u2557,1",
    "{cellsattr} 1F,\u2551,1 1F,#20,2 1E,#2A,1 1F,#20,1 1F,I,1 1F,n,1 1F,d,1 1F,e,1 1F,x,1 "
    "1F,#20,1 1F,d,1 1F,e,1 1F,s,1 1F,k,1 1F,#20,45 1F,\u2551,1",
    "{cellsattr} 1F,\u255A,1 1F,\u2550,52 1F,\u255D,1",
    "",
    "The index desk compiled this index from the bound volumes. A report",
    "that ran over several issues is listed once for each part.",
    "",
    "{screen}{i}Shown on the screen only: print and send leave this line out.{/i}",
    "",
    "{b}End of the index.{/b}",
]


def make_pellune():
    rnd = Random(1988)
    lines = list(PELLUNE_HEAD)
    lines += show_section("SPRING FAIRS", lists.SHOWS["spring"], MONTHS["spring"], 221, rnd)
    lines += show_section("SUMMER SHOWS", lists.SHOWS["summer"], MONTHS["summer"], 232, rnd)
    lines += show_section("AUTUMN FAIRS", lists.SHOWS["autumn"], MONTHS["autumn"], 316, rnd)
    lines += show_section("WINTER SHOWS", lists.SHOWS["winter"], MONTHS["winter"], 193, rnd)
    lines += show_section("SHOWS ABROAD", lists.SHOWS["abroad"], list(range(1, 13)), 505, rnd)
    lines += show_section("SPECIAL EVENTS", lists.SHOWS["special"], list(range(1, 13)), 258, rnd)
    lines += PELLUNE_ABOUT
    assert len(lines) == 1746, len(lines)
    return lines


def write(name, lines):
    path = os.path.join(DOCUMENTS, name, "text.txt")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("{# Generated by documents/generate/make_indexes.py from lists.py: do not edit. }\n")
        for line in lines:
            out.write(line + "\n")


if __name__ == "__main__":
    write("vardrel", make_vardrel())
    write("pellune", make_pellune())
