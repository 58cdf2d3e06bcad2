"""Reads the hand-written lists of the two indexes: articles.txt (the article
index) and shows.txt (the trade-show index). The format is described at the
top of articles.txt; the reading checks of the builder's tests read the same
files."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))

FIRST_YEAR, LAST_YEAR = 85, 91
# Issues as numbers: 0 is 1/85, 83 is 12/91; the shows of December 1991 are
# reported in 1/92, number 84.
LAST_ISSUE = (LAST_YEAR - FIRST_YEAR + 1) * 12 - 1

SUBJECT_KINDS = ("hardware", "supplies", "software", "technique", "idea", "problem", "program", "model")


class ListError(Exception):
    pass


def issue_number(text):
    """'9/86' -> 20; '86' -> 12 (its January)."""
    if "/" in text:
        month, year = (int(x) for x in text.split("/"))
        if not 1 <= month <= 12:
            raise ValueError(text)
    else:
        month, year = 1, int(text)
    return (year - FIRST_YEAR) * 12 + month - 1


def issue_text(number):
    return "%d/%d" % (number % 12 + 1, FIRST_YEAR + number // 12)


class Dated:
    """'Wordex 4.0@5/88-10/90' -> text 'Wordex 4.0', first 40, last 69,
    exact True: a month was given, not only a year."""

    @classmethod
    def between(cls, text, first, last):
        dated = cls(text)
        dated.first, dated.last = first, last
        return dated

    def __init__(self, item):
        item = item.strip()
        self.first, self.last, self.exact = 0, LAST_ISSUE, False
        if "@" in item:
            item, when = item.rsplit("@", 1)
            first, _, last = when.partition("-")
            self.first, self.exact = issue_number(first), "/" in first
            if last:
                self.last = issue_number(last) if "/" in last else issue_number(last) + 11
        self.text = item.strip()


def split_items(text):
    return [Dated(item) for item in text.split("|") if item.strip()]


class Subject:
    def __init__(self, kind, dated):
        self.kind = kind
        self.name = dated.text
        self.first, self.last = dated.first, dated.last
        self.titles = []  # hand-written titles about it (Dated)


class Topic:
    def __init__(self, heading, section):
        self.heading = heading
        self.section = section
        self.subjects = []
        self.titles = []  # hand-written titles of no one subject (Dated)
        self.series = []  # (title, parts, first issue, author)


class Writer:
    def __init__(self, name, staff, sections, first=0, last=LAST_ISSUE):
        self.name, self.staff, self.sections, self.first, self.last = name, staff, sections, first, last


class Column:
    def __init__(self, name, sections, writers):
        self.name = name
        self.sections = sections
        self.writers = writers  # (name, first, last)


class Show:
    def __init__(self, season, name, short, months, kind):
        self.season, self.name, self.short, self.months, self.kind = season, name, short, months, kind


class Lists:
    def __init__(self):
        self.writers = []
        self.desks = {}             # "letters", "news", "lab" -> name
        self.columns = {}           # name -> Column
        self.patterns = []          # (template, kinds)
        self.dated = []             # Dated: names that date every title they stand in
        self.sections = []          # (code, heading, [Topic])
        # The trade-show index.
        self.shows = []
        self.reporters = []
        self.show_subjects = {}     # kind -> [Dated]
        self.show_patterns = []     # templates with {s}
        self.show_named = []        # templates with {show}
        self.show_two_part = []     # names of a report in two parts, with {show}
        self.show_titles = {}       # kind -> [Dated]


def span(text):
    first, _, last = text.partition("-")
    return issue_number(first), issue_number(last)


def words(text, separator=","):
    return [w.strip() for w in text.split(separator) if w.strip()]


def read_file(path, lists):
    with open(path, encoding="utf-8") as source:
        raw = source.read().split("\n")
    # A line that ends with "|" goes on in the next one.
    joined = []
    for number, line in enumerate(raw, 1):
        if joined and joined[-1][1].rstrip().endswith("|"):
            joined[-1] = (joined[-1][0], joined[-1][1].rstrip() + " " + line.strip())
        else:
            joined.append((number, line))
    block = None  # where indented lines go
    topic = None
    for number, line in joined:
        where = "%s:%d: " % (os.path.basename(path), number)
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        try:
            if line[0] in " \t":
                if block is None:
                    raise ListError("an indented line belongs to nothing")
                block.append(Dated(stripped) if not isinstance(block, TemplateList) else stripped)
                continue
            keyword, _, rest = stripped.partition(" ")
            block = None
            kind = stripped.partition(":")[0]
            if kind in SUBJECT_KINDS:
                if topic is None:
                    raise ListError("subjects before a topic")
                for item in split_items(stripped[len(kind) + 1:]):
                    topic.subjects.append(Subject(kind, item))
                block = topic.subjects[-1].titles
            elif keyword in ("staff", "contributor"):
                who, _, sections = rest.partition(":")
                parts = who.split()
                first, last = 0, LAST_ISSUE
                if parts and "/" in parts[-1] and "-" in parts[-1]:
                    first, last = span(parts.pop())
                lists.writers.append(Writer(" ".join(parts), keyword == "staff", words(sections), first, last))
            elif keyword == "desk":
                role, _, name = rest.partition(":")
                lists.desks[role.strip()] = name.strip()
            elif keyword == "column":
                head, _, writers = rest.partition("=")
                name, _, sections = head.partition(":")
                column = Column(name.strip(), words(sections), [])
                for writer in words(writers, ";"):
                    who, _, when = writer.rpartition(" ")
                    column.writers.append((who.strip(),) + span(when))
                lists.columns[column.name] = column
            elif keyword == "patterns":
                block = TemplateList()
                lists.patterns.append((block, words(rest, " ")))
            elif keyword == "dated":
                lists.dated.append(Dated(rest))
            elif keyword == "section":
                code, _, heading = rest.partition(":")
                lists.sections.append((code.strip(), heading.strip(), []))
            elif keyword == "topic":
                topic = Topic(rest.strip(), lists.sections[-1][0])
                lists.sections[-1][2].append(topic)
            elif keyword == "titles" and not rest:
                block = topic.titles
            elif keyword == "series":
                title, parts, first, author = (p.strip() for p in rest.split("|"))
                topic.series.append((title, int(parts), issue_number(first), author))
            elif keyword == "show":
                season, _, fields = rest.partition(":")
                name, short, months, kind = (p.strip() for p in fields.split("|"))
                lists.shows.append(Show(season.strip(), name, short, [int(m) for m in months.split()], kind))
            elif keyword == "reporter":
                lists.reporters.append(rest.strip())
            elif keyword == "subjects":
                kind, _, items = rest.partition(":")
                lists.show_subjects.setdefault(kind.strip(), []).extend(split_items(items))
            elif stripped in ("reports", "named", "two-part"):
                block = TemplateList()
                {"reports": lists.show_patterns, "named": lists.show_named,
                 "two-part": lists.show_two_part}[stripped].append(block)
            elif keyword == "titles":
                block = lists.show_titles.setdefault(rest.strip(), [])
            else:
                raise ListError("not understood")
        except (ListError, ValueError, IndexError, AttributeError) as problem:
            raise ListError(where + (str(problem) or "not understood") + ": " + stripped) from None


class TemplateList(list):
    """Indented lines kept as they stand: title templates."""


def read_lists():
    lists = Lists()
    for name in ("articles.txt", "shows.txt"):
        read_file(os.path.join(HERE, name), lists)
    lists.patterns = [(template, kinds) for block, kinds in lists.patterns for template in block]
    lists.show_patterns = [t for block in lists.show_patterns for t in block]
    lists.show_named = [t for block in lists.show_named for t in block]
    lists.show_two_part = [t for block in lists.show_two_part for t in block]
    return lists
