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
        # The low bits of such a generator repeat with a short period; use the high ones.
        return (self.next() >> 11) % n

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


MAX_TITLE = TITLE_WIDTH - 2
FIRST_YEAR, LAST_YEAR = 85, 91


def items(field):
    """'VGA cards@87|EGA cards' -> [('VGA cards', 87), ('EGA cards', 85)]."""
    result = []
    for item in field.split("|"):
        item = item.strip()
        if not item:
            continue
        year = FIRST_YEAR
        if "@" in item:
            item, year = item.rsplit("@", 1)
            year = int(year.split("/")[-1])
        result.append((item, year))
    return result


def sort_key(title):
    """Index order: a leading article does not count."""
    low = title.lower()
    for article in ("a ", "an ", "the "):
        if low.startswith(article):
            low = low[len(article):]
            break
    return (low, title)


PATTERNS = {"buy": lists.BUY_PATTERNS, "idea": lists.IDEA_PATTERNS, "task": lists.TASK_PATTERNS,
            "product": lists.PRODUCT_PATTERNS}

# Issues as numbers: 0 is 1/85, 83 is 12/91.
LAST_ISSUE = (LAST_YEAR - FIRST_YEAR + 1) * 12 - 1


def issue_number(text):
    """'9/86' -> 20; '86' -> 12 (its January)."""
    if "/" in text:
        month, year = (int(x) for x in text.split("/"))
    else:
        month, year = 1, int(text)
    return (year - FIRST_YEAR) * 12 + month - 1


def issue_text(number):
    return "%d/%d" % (number % 12 + 1, FIRST_YEAR + number // 12)


def dated_items(field):
    """'DOS 5@6/91|EGA cards' -> [('DOS 5', 77), ('EGA cards', 0)]: the first
    issue an item can appear in (for a hand-written title the issue it
    stands in, when the month is given)."""
    result = []
    for item in field.split("|"):
        item = item.strip()
        if not item:
            continue
        first, fixed = 0, False
        if "@" in item:
            item, when = item.rsplit("@", 1)
            first, fixed = issue_number(when), "/" in when
        result.append((item, first, fixed))
    return result


def column_of(title):
    """The regular column a title belongs to ("Clinic: ..."), or None."""
    head = title.split(": ", 1)[0]
    return head if ": " in title and head in lists.COLUMNS else None


def follow_up_subject(title):
    """The subject a follow-up title ("... revisited") goes back to, or None."""
    for pattern in lists.FOLLOW_UP_PATTERNS:
        before, after = pattern.split("{s}")
        if title.lower().startswith(before.lower()) and title.lower().endswith(after.lower()):
            return title[len(before):len(title) - len(after)]
    return None


ARRIVAL_ENDS = (" arrives", " arrive", " is here")


def arrival_subject(title):
    """The subject of a title that announces it ("The 386 arrives"), or None."""
    text = title[len("News: "):] if title.startswith("News: ") else title
    for end in ARRIVAL_ENDS:
        if text.endswith(end):
            text = text[:-len(end)]
            return text[4:] if text.startswith("The ") else text
    return None


class Entry:
    def __init__(self, title, first=0, issue=None, author=None, last=LAST_ISSUE, subject=None, pattern=None):
        self.title = title
        self.first = first        # the first issue it may stand in
        self.last = last          # and the last
        self.issue = issue        # the issue, once known (a number)
        self.author = author
        self.subject = subject    # of a title made from a pattern
        self.pattern = pattern
        self.product = False


ALL_PATTERNS = sorted({p for kind in PATTERNS.values() for p in kind if not column_of(p)})
# Longest first, so that "{s}: a second look" wins over "{s}: a ...".
EVERY_PATTERN = sorted({p for kind in PATTERNS.values() for p in kind}, key=lambda p: (-len(p), p))


def matches_pattern(pattern, title):
    before, after = pattern.split("{s}")
    low = title.lower()
    return (len(title) > len(before) + len(after) and low.startswith(before.lower()) and
            low.endswith(after.lower()))


class IndexState:
    """What the whole index has used so far."""

    def copy(self):
        other = IndexState([])
        other.titles = set(self.titles)
        other.pattern_use = dict(self.pattern_use)
        other.column_issues = {c: set(n) for c, n in self.column_issues.items()}
        return other

    def __init__(self, sections):
        self.titles = set()          # every title, in small letters
        self.pattern_use = {}        # pattern -> titles made with it
        self.column_issues = {}      # column -> issues it stands in
        # Hand-written column titles of a given issue hold it from the start.
        for _, topics in sections:
            for topic in topics:
                for title, first, exact in dated_items(topic["titles"]):
                    column = column_of(title)
                    if column and exact:
                        assert first not in self.column_issues.get(column, set()), title
                        self.column_issues.setdefault(column, set()).add(first)


def series_entries(heading):
    entries = []
    for topic, title, parts, first, author in lists.SERIES:
        if topic != heading:
            continue
        at = issue_number(first)
        for n in range(1, parts + 1):
            text = "%s, part %d" % (title, n)
            if len(text) > MAX_TITLE:
                text = "%s (%d)" % (title, n)
            entries.append(Entry(text, at + n - 1, at + n - 1, author))
    return entries


def product_range(pattern, first):
    """Issues in which a product's title of this pattern can stand."""
    if pattern in lists.EARLY_PRODUCT_PATTERNS:
        return first, min(LAST_ISSUE, first - first % 12 + 23)
    if pattern in lists.LATER_PRODUCT_PATTERNS:
        return min(LAST_ISSUE, first + 6), min(LAST_ISSUE, first - first % 12 + 47)
    return first, min(LAST_ISSUE, first - first % 12 + 47)


def free_column_issue(state, column, first, last, rnd):
    """A free issue of a column between first and last, taken; None if none is free."""
    used = state.column_issues.setdefault(column, set())
    free = [n for n in range(first, last + 1) if n not in used]
    if not free:
        return None
    n = rnd.choice(free)
    used.add(n)
    return n


def topic_entries(topic, count, rnd, state, banned=()):
    """count entries for a subtopic: its series, its hand-written titles, and
    titles made from its subjects. A pattern stands at most
    MOST_PATTERN_USES times in the index (a column at most once an issue),
    a subject gets at most three titles that begin with it, a follow-up only
    after another title on its subject, and no title stands twice."""
    fixed = series_entries(topic["heading"])
    for title, first, exact in dated_items(topic["titles"]):
        fixed.append(Entry(title, first, first if exact else None))
    for e in fixed:
        assert len(e.title) <= MAX_TITLE, e.title
        assert e.title.lower() not in state.titles, "twice: " + e.title
        state.titles.add(e.title.lower())
        # A hand-written title that reads like a pattern counts as one of its
        # uses, and a review stands near the product's first year.
        for pattern in ALL_PATTERNS:
            if matches_pattern(pattern, e.title):
                state.pattern_use[pattern] = state.pattern_use.get(pattern, 0) + 1
        if e.issue is None and any(matches_pattern(p, e.title) for p in lists.EARLY_PRODUCT_PATTERNS):
            e.first, e.last = product_range(lists.EARLY_PRODUCT_PATTERNS[0], e.first)
        column = column_of(e.title)
        if column and e.issue is None:
            e.issue = free_column_issue(state, column, e.first, e.last, rnd)
            assert e.issue is not None, e.title

    candidates = []
    for kind in ("product", "buy", "idea", "task"):
        for subject, first, _ in dated_items(topic[kind]):
            for pattern in PATTERNS[kind]:
                title = capital(pattern.replace("{s}", subject))
                if len(title) <= MAX_TITLE:
                    candidates.append((title, first, subject, pattern, kind == "product"))
    rnd.shuffle(candidates)
    fixed = fixed[:count]
    need = count - len(fixed)
    chosen = []
    subject_use, leading_use, local_use = {}, {}, {}
    based = {e.subject.lower() for e in fixed if e.subject}
    # A hand-written title that begins with a subject counts among its titles that do.
    for e in fixed:
        subject = formula_subject(e)
        if subject and e.title.lower().startswith(subject):
            leading_use[subject] = leading_use.get(subject, 0) + 1
    cap = 1
    while len(chosen) < need:
        assert cap < 40, ("too few titles", topic["heading"], len(chosen), need)
        # Patterns used least in the whole index so far come first.
        order = sorted(range(len(candidates)), key=lambda i: state.pattern_use.get(candidates[i][3], 0))
        for i in order:
            title, first, subject, pattern, product = candidates[i]
            if len(chosen) == need:
                break
            column = column_of(title)
            if (title.lower() in state.titles or title in banned or subject_use.get(subject, 0) >= cap or
                    local_use.get(pattern, 0) >= (1 if cap < 6 else 2)):
                continue
            if not column and state.pattern_use.get(pattern, 0) >= lists.MOST_PATTERN_USES:
                continue
            leading = pattern.startswith("{s}")
            if leading and leading_use.get(subject.lower(), 0) >= 3:
                continue
            follow_up = pattern in lists.FOLLOW_UP_PATTERNS
            if follow_up and subject.lower() not in based:
                continue
            first_issue, last_issue = product_range(pattern, first) if product else (first, LAST_ISSUE)
            e = Entry(title, first_issue, None, last=last_issue, subject=subject, pattern=pattern)
            if column:
                e.issue = free_column_issue(state, column, first_issue, last_issue, rnd)
                if e.issue is None:
                    continue
            e.product = product
            state.titles.add(title.lower())
            subject_use[subject] = subject_use.get(subject, 0) + 1
            leading_use[subject.lower()] = leading_use.get(subject.lower(), 0) + leading
            local_use[pattern] = local_use.get(pattern, 0) + 1
            state.pattern_use[pattern] = state.pattern_use.get(pattern, 0) + 1
            if not follow_up:
                based.add(subject.lower())
            chosen.append(e)
        cap += 1
    entries = fixed + chosen
    date_entries(entries, rnd)
    return entries


def date_entries(entries, rnd):
    """Issues for the entries of a subtopic that have none yet; a follow-up
    comes after the first other title on its subject."""
    for e in entries:
        if e.issue is None and not follow_up_subject(e.title):
            e.issue = e.first + rnd.below(e.last - e.first + 1)
    for e in entries:
        if e.issue is not None:
            continue
        subject = follow_up_subject(e.title).lower()
        bases = [b for b in entries if b is not e and b.issue is not None and subject in b.title.lower()]
        assert bases, ("a follow-up with nothing before it", e.title)
        base = min(bases, key=lambda b: b.issue)
        if base.issue >= e.last and base.pattern and not column_of(base.title) and base.first < e.last:
            base.issue = base.first + rnd.below(e.last - base.first)
        assert base.issue < e.last, ("no room for a follow-up", e.title)
        e.issue = base.issue + 1 + rnd.below(e.last - base.issue)


def page_for(title, rnd):
    if title.startswith("Letters:"):
        return 4 + rnd.below(10)
    if title.startswith("News:"):
        return 3 + rnd.below(12)
    return 12 + rnd.below(180)


def split_count(total, weights):
    """Whole numbers in proportion to weights, adding up to total."""
    whole = sum(weights)
    counts = [total * w // whole for w in weights]
    i = 0
    while sum(counts) < total:
        counts[i % len(counts)] += 1
        i += 1
    return counts


def group_sizes(count, average, phase):
    """Sizes of the blocks of entries between blank lines, about average each."""
    sizes = []
    k = phase
    while sum(sizes) < count:
        size = int((k + 1) * average) - int(k * average)
        sizes.append(min(max(size, 1), count - sum(sizes)))
        k += 1
    return sizes


def topic_weight(topic):
    subjects = sum(len(items(topic[kind])) for kind in PATTERNS)
    return 3 * subjects + 2 * len(items(topic["titles"])) + 12


def formula_subject(e):
    """The subject of a title that reads like a pattern (a hand-written one
    too), in small letters; None for any other."""
    if e.subject:
        return e.subject.lower()
    for pattern in EVERY_PATTERN:
        if matches_pattern(pattern, e.title):
            before, after = pattern.split("{s}")
            return e.title[len(before):len(e.title) - len(after)].lower()
    return None


def long_subject_run(entries):
    """The titles of the first run of more than three titles of one
    subject's patterns that follow each other; [] if there is none."""
    subjects = [formula_subject(e) for e in entries]
    start = 0
    for k in range(1, len(entries) + 1):
        if k == len(entries) or not subjects[k] or subjects[k] != subjects[start]:
            if subjects[start] and k - start > 3:
                return entries[start:k]
            start = k
    return []


def index_section(name, topics, length, rnd, average, state, all_entries):
    lines = ["{section}{pb}{b}%s{/b}" % name, "", header_line(), ""]
    room = length - len(lines) - 2 * len(topics)
    weights = [topic_weight(t) for t in topics]

    def layout(total):
        counts = split_count(total, weights)
        sizes = [group_sizes(c, average, k) for k, c in enumerate(counts)]
        return counts, sizes, sum(counts) + sum(len(s) - 1 for s in sizes)

    total = int(room * average / (average + 1))
    while layout(total + 1)[2] <= room:
        total += 1
    while layout(total)[2] > room:
        total -= 1
    counts, sizes, used = layout(total)
    # Lines left over: split the longest blocks.
    k = 0
    while used < room:
        s = sizes[k % len(sizes)]
        longest = max(range(len(s)), key=lambda i: s[i])
        if s[longest] >= 2:
            half = s[longest] // 2
            s[longest:longest + 1] = [half, s[longest] - half]
            used += 1
        k += 1
    staff = lists.STAFF
    everyone = lists.STAFF + lists.CONTRIBUTORS
    section_staff = [rnd.choice(staff) for _ in range(3)]
    for topic, count, block_sizes in zip(topics, counts, sizes):
        lines.append("{b}%s{/b}" % topic["heading"])
        regulars = [rnd.choice(everyone) for _ in range(2)]
        # A subject with four titles of patterns in a row reads like a list
        # of patterns: choose again without the last of them.
        banned = set()
        while True:
            saved = state.copy()
            entries = topic_entries(topic, count, rnd, state, banned)
            entries.sort(key=lambda e: sort_key(e.title))
            run = [e for e in long_subject_run(entries) if e.pattern]
            if not run:
                break
            banned.add(run[-1].title)
            state.__dict__.update(saved.__dict__)
        all_entries += entries
        for e in entries:
            if e.author is None:
                if e.title.startswith("Letters:"):
                    e.author = lists.LETTERS_AUTHOR
                elif e.title.startswith("News:"):
                    e.author = lists.NEWS_AUTHOR
                elif e.product and rnd.below(5) == 0:
                    e.author = lists.LAB_AUTHOR
                else:
                    r = rnd.below(20)
                    e.author = (rnd.choice(regulars) if r < 6 else rnd.choice(section_staff) if r < 11
                                else rnd.choice(everyone))
        at = 0
        for b, size in enumerate(block_sizes):
            if b > 0:
                lines.append("")
            for e in entries[at:at + size]:
                lines.append(entry_line(e.title, e.author, issue_text(e.issue), page_for(e.title, rnd)))
            at += size
        lines.append("")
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


def check_index(entries):
    """What a reader of the whole index would notice: a title twice, a
    follow-up before anything else on its subject, news of an arrival after
    articles on it, a column twice in one issue, a pattern used too often."""
    seen = set()
    for e in entries:
        assert e.title.lower() not in seen, "twice: " + e.title
        seen.add(e.title.lower())
    for e in entries:
        subject = follow_up_subject(e.title)
        if subject:
            earlier = [o for o in entries if o is not e and subject.lower() in o.title.lower() and o.issue < e.issue]
            assert earlier, "follow-up first: " + e.title
        subject = arrival_subject(e.title)
        if subject:
            earlier = [o.title for o in entries if subject.lower() in o.title.lower() and o.issue < e.issue]
            assert not earlier, ("arrival late", e.title, issue_text(e.issue), earlier)
    columns = {}
    for e in entries:
        column = column_of(e.title)
        if column:
            assert (column, e.issue) not in columns, ("column twice in an issue", e.title, columns.get((column, e.issue)))
            columns[(column, e.issue)] = e.title
    for pattern, uses in pattern_uses(entries).items():
        assert uses <= lists.MOST_PATTERN_USES or column_of(pattern), (pattern, uses)


def pattern_uses(entries):
    uses = {}
    for e in entries:
        if e.pattern:
            uses[e.pattern] = uses.get(e.pattern, 0) + 1
    return uses


def make_vardrel():
    rnd = Random(1985)
    lengths = [1021, 1532, 1335, 1270, 1259, 1311]
    lines = list(VARDREL_HEAD) + list(VARDREL_ABOUT)
    # Entries a block between blank lines, on average, section by section: the
    # more a section's lines cost, the shorter its blocks, so that each text
    # part stays within its 64,512 bytes.
    averages = [2.3, 2.3, 2.4, 2.4, 2.9, 2.9]
    state = IndexState(lists.VARDREL_SECTIONS)
    entries = []
    for (name, topics), length, average in zip(lists.VARDREL_SECTIONS, lengths, averages):
        lines += index_section(name, topics, length, rnd, average, state, entries)
    check_index(entries)
    assert sum(line.lower().count("forecasting") for line in lines) == 1
    lines += VARDREL_OTHER
    assert len(lines) == 7773, len(lines)
    return lines


MONTH_NAMES = ["January", "February", "March", "April", "May", "June", "July", "August",
               "September", "October", "November", "December"]
REPORTERS = ["P. Nakamura", "L. Marchetti", "D. Moreau", "S. Blackwood", "Z. Horvath", "B. Thornley",
             "N. Abernethy", "J. Lindqvist", "P. Ellery", "H. Lindgren", "G. Tembo", "E. Corrigan"]


def show_titles(show, short, year, count, rnd, used):
    """count report titles for one show in one year: now and then an item
    that names the show, a hand-written title, and titles made from the
    show's subjects. used holds every title of the index so far (in small
    letters): no title stands twice."""
    if show in lists.SPECIAL_SUBJECTS:
        subjects = items(lists.SPECIAL_SUBJECTS[show])
        own = []
    else:
        subjects = items("|".join(lists.SHOW_REPORT_SUBJECTS))
        own = [t for t, y in items("|".join(lists.SHOW_TITLES)) if y <= year and t.lower() not in used]
    subjects = [s for s, y in subjects if y <= year]
    rnd.shuffle(subjects)
    rnd.shuffle(own)
    titles = []

    def take(title):
        if len(title) <= MAX_TITLE and title.lower() not in used:
            used.add(title.lower())
            titles.append(title)
            return True
        return False

    if rnd.below(3) == 0:
        take(rnd.choice(lists.SHOW_FIXED).replace("{show}", "%s '%d" % (short, year)))
    if own and rnd.below(2) == 0:
        take(own[0])
    patterns = list(lists.SHOW_PATTERNS)
    rnd.shuffle(patterns)
    # Each subject once in a show's report, each with a pattern of its own.
    k = 0
    while len(titles) < count:
        assert k < len(subjects) * len(patterns), (show, year)
        subject = subjects[k % len(subjects)]
        pattern = patterns[(k + k // len(subjects)) % len(patterns)]
        take(capital(pattern.replace("{s}", subject)))
        k += 1
    order = titles[:count]
    rnd.shuffle(order)
    return order


def show_section(title, shows, length, rnd, used, new_page=True):
    # A whole print starts the first section on its first page, under the heading.
    lines = ["{section}%s{b}%s{/b}" % ("{pb}" if new_page else "", title), "", header_line(), ""]
    groups = []
    for year in range(85, 92):
        for show, short, months in shows:
            groups.append((year, rnd.choice(months), show, short))
    # Drop shows until every group can hold at least two reports.
    while len(lines) + len(groups) * 4 > length:
        groups.pop(rnd.below(len(groups)))
    # In the order of their dates; shows of one month in the order of the list.
    order = [show for show, _, _ in shows]
    groups.sort(key=lambda g: (g[0], g[1], order.index(g[2])))
    room = length - len(lines) - 2 * len(groups)
    counts = split_count(room, [2 + rnd.below(5) for _ in groups])
    for (year, month, show, short), count in zip(groups, counts):
        lines.append("{b}%s, %s 19%d{/b}" % (show, MONTH_NAMES[month - 1], year))
        issue_month = month % 12 + 1
        issue_year = year + (1 if month == 12 else 0)
        page = 8 + rnd.below(60)
        desk = [rnd.choice(REPORTERS) for _ in range(2)]
        # A big show's main report now and then runs over two issues.
        two_parts = count >= 4 and rnd.below(4) == 0
        here = "%d/%d" % (issue_month, issue_year)
        entries = []
        if two_parts:
            name = ("Report from %s '%d" if title == "SHOWS ABROAD" else "%s '%d in full") % (short, year)
            part = "%s, part %d" if len(name) + 8 <= MAX_TITLE else "%s (%d)"
            assert len(part % (name, 1)) <= MAX_TITLE, name
            used.update({(part % (name, 1)).lower(), (part % (name, 2)).lower()})
            entries.append((part % (name, 1), desk[0], here))
        for t in show_titles(show, short, year, count - (2 if two_parts else 0), rnd, used):
            author = rnd.choice(desk) if rnd.below(3) else rnd.choice(lists.STAFF + lists.CONTRIBUTORS)
            entries.append((t, author, here))
        for t, author, at in entries:
            lines.append(entry_line(t, author, at, page))
            page += 1 + rnd.below(5)
        if two_parts:
            nm, ny = issue_month % 12 + 1, issue_year + (1 if issue_month == 12 else 0)
            lines.append(entry_line(part % (name, 2), desk[0], "%d/%d" % (nm, ny), 10 + rnd.below(50)))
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
    "1F,#20,1 1F,d,1 1F,e,1 1F,s,1 1F,k,1 1F,#20,38 1F,\u2551,1",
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
    used = set()
    lines += show_section("SPRING FAIRS", lists.SHOWS["spring"], 221, rnd, used, new_page=False)
    lines += show_section("SUMMER SHOWS", lists.SHOWS["summer"], 232, rnd, used)
    lines += show_section("AUTUMN FAIRS", lists.SHOWS["autumn"], 316, rnd, used)
    lines += show_section("WINTER SHOWS", lists.SHOWS["winter"], 193, rnd, used)
    lines += show_section("SHOWS ABROAD", lists.SHOWS["abroad"], 505, rnd, used)
    lines += show_section("SPECIAL EVENTS", lists.SHOWS["special"], 258, rnd, used)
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
