#!/usr/bin/env python3
"""Writes documents/vardrel/text.txt and documents/pellune/text.txt from the
hand-written lists articles.txt and shows.txt. Deterministic: the same lists
give the same files. Run it again after changing the lists, and commit both
outputs.

Both indexes describe one magazine: the show reports of an issue take pages
that its articles then leave free, and a writer's reports and articles of
one issue count together. The script stops with a message wherever the
index would read false (Vardrel.check, Pellune.check)."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import index_lists  # noqa: E402
from index_lists import LAST_ISSUE, issue_number, issue_text  # noqa: E402

DOCUMENTS = os.path.dirname(HERE)

TITLE_WIDTH = 36
AUTHOR_WIDTH = 19
ISSUE_WIDTH = 6
MAX_TITLE = TITLE_WIDTH - 2
MOST_PATTERN_USES = 8        # outside the regular columns
MOST_ARTICLES_IN_ISSUE = 3   # of one writer, reports and articles together
MOST_PATTERN_TITLES = 2      # of one subject
MOST_PATTERN_IN_TOPIC = 2
FRONT_PAGES = 16             # news and letters stand before it, show reports after
VARDREL_SECTION_LINES = [1021, 1532, 1335, 1270, 1259, 1311]


class GenerationError(Exception):
    pass


def require(condition, *what):
    if not condition:
        raise GenerationError(" ".join(str(w) for w in what))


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


# ---------------------------------------------------------------------------
# Lines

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
    return line + str(page)


def header_lines():
    """The column headings and a rule under each: no attribute codes, which
    a file sent with T writes as characters, so that the headings stand over
    their columns there as on the screen."""
    head = ("Title" + pad(5, TITLE_WIDTH) + "Author" + pad(6, AUTHOR_WIDTH) + "Issue" + pad(5, ISSUE_WIDTH) +
            "Page")
    widths = [MAX_TITLE, AUTHOR_WIDTH - 2, ISSUE_WIDTH - 1, 4]
    rule = ""
    for width, column in zip(widths, [TITLE_WIDTH, AUTHOR_WIDTH, ISSUE_WIDTH, 0]):
        rule += "\u2500" * width + (pad(width, column) if column else "")
    return [head, rule]


def sort_key(title):
    """Index order: a leading article does not count."""
    low = title.lower()
    for article in ("a ", "an ", "the "):
        if low.startswith(article):
            low = low[len(article):]
            break
    return (low, title)


# ---------------------------------------------------------------------------
# Titles and what they name

def slot_text(template, title, slot="{s}"):
    """What a title puts into a template's slot ("Choosing {s}", "Choosing
    modems" -> "modems"), or None when it does not read as the template."""
    before, after = template.split(slot)
    low = title.lower()
    if (len(title) <= len(before) + len(after) or not low.startswith(before.lower()) or
            not low.endswith(after.lower())):
        return None
    text = title[len(before):len(title) - len(after)]
    return text if text.strip() == text else None


def is_word_character(ch):
    return ch.isalnum()


def names(title, name):
    """Whether a title names name as a whole: "DOS 4" is not in "DOS 4.0",
    "386" not in "80386" or "386SX"."""
    low, key = title.lower(), name.lower()
    at = low.find(key)
    while at >= 0:
        end = at + len(key)
        before_ok = at == 0 or not is_word_character(low[at - 1])
        after_ok = end == len(low) or not (is_word_character(low[end]) or
                                           (low[end] in ".," and end + 1 < len(low) and low[end + 1].isdigit()))
        if before_ok and after_ok:
            return True
        at = low.find(key, at + 1)
    return False


def dated_names(title, dated):
    """The dated names a title names, a name left out where the title names a
    longer one that holds it ("Filewell" in "Filewell 2")."""
    named = [d for d in dated if names(title, d.text)]
    return [d for d in named if not any(len(o.text) > len(d.text) and d.text.lower() in o.text.lower()
                                        for o in named)]


def part_of(title):
    """"Brenmark '87: day one, part 2" -> "Brenmark '87: day one"; None for a title of no part."""
    whole, _, number = title.rpartition(", part ")
    return whole if whole and number.isdigit() else None


def is_show_name(text):
    """Whether text names a show and its year: "Brenmark '87"."""
    return bool(text) and len(text) > 4 and text[-3] == "'" and text[-2:].isdigit()


ARRIVAL_ENDS = (" arrives", " arrive", " is here")


def arrival_subject(title):
    """The subject of a title that announces it ("The 386 arrives"), or None."""
    text = title[len("News: "):] if title.startswith("News: ") else title
    for end in ARRIVAL_ENDS:
        if text.endswith(end):
            text = text[:-len(end)]
            return text[4:] if text.startswith("The ") else text
    return None


class Templates:
    """The title patterns of the article index, with the kinds of subject
    each fits and the regular column it belongs to, if any."""

    def __init__(self, lists):
        self.kinds = {}
        self.order = []
        # A pattern listed under several kinds fits all of them.
        for template, words in lists.patterns:
            require(template.count("{s}") == 1, "a pattern without one {s}:", template)
            if template not in self.kinds:
                self.kinds[template] = set()
                self.order.append(template)
            self.kinds[template].update(words)
        self.columns = lists.columns

    def column(self, title):
        """The regular column a title stands in ("Clinic: ..."), or None."""
        head, colon, _ = title.partition(": ")
        return head if colon and head in self.columns else None

    def capped(self):
        return [t for t in self.order if not self.column(t)]

    def follow_up_subject(self, title):
        for template in self.order:
            if "follow-up" in self.kinds[template]:
                subject = slot_text(template, title)
                if subject:
                    return subject
        return None


# ---------------------------------------------------------------------------
# The magazine: pages taken and articles of each writer, issue by issue

class Magazine:
    def __init__(self):
        self.pages = {}     # issue -> pages that the show reports fill
        self.written = {}   # (writer, issue) -> articles and reports

    def count(self, writer, issue):
        return self.written.get((writer, issue), 0)

    def add(self, writer, issue):
        self.written[(writer, issue)] = self.count(writer, issue) + 1


# ---------------------------------------------------------------------------
# The article index

class Article:
    def __init__(self, title, topic, group, first=0, last=LAST_ISSUE, issue=None, author=None):
        self.title = title
        self.topic = topic
        self.group = group          # articles of one group stand together
        self.first, self.last = first, last
        self.issue = issue
        self.author = author
        self.subject = None         # a subject of the lists, when it is about one
        self.template = None        # the pattern it was made from
        self.page = None
        self.pages = 1


class Vardrel:
    def __init__(self, lists, magazine):
        self.lists = lists
        self.magazine = magazine
        self.rnd = Random(1985)
        self.templates = Templates(lists)
        self.capped = self.templates.capped()
        self.dated = list(lists.dated)
        for _, _, topics in lists.sections:
            for topic in topics:
                for subject in topic.subjects:
                    if subject.kind in ("program", "model"):
                        self.dated.append(index_lists.Dated.between(subject.name, subject.first, subject.last))
        self.articles = []
        self.titles = set()         # in small letters
        self.pattern_use = {}
        self.column_issues = {}     # column -> issues it stands in

    # -- windows ------------------------------------------------------------

    def window(self, title, first, last):
        """The issues a title can stand in: not before anything it names
        exists nor after it has been replaced, a first review near the
        product's first months."""
        for dated in dated_names(title, self.dated):
            first, last = max(first, dated.first), min(last, dated.last)
        for template in self.templates.order:
            if "early" in self.templates.kinds[template] and slot_text(template, title):
                last = min(last, first - first % 12 + 23)
        return first, last

    def column_writers(self, column, issue):
        return [w for w, first, last in self.lists.columns[column].writers if first <= issue <= last]

    def column_issue(self, column, first, last):
        """A free issue of a column between first and last, taken; None if none is free."""
        used = self.column_issues.setdefault(column, set())
        free = [n for n in range(first, last + 1) if n not in used and self.column_writers(column, n)]
        if not free:
            return None
        n = self.rnd.choice(free)
        used.add(n)
        return n

    def add(self, article):
        require(len(article.title) <= MAX_TITLE, "longer than %d:" % MAX_TITLE, article.title)
        require(article.title.lower() not in self.titles, "twice:", article.title)
        require(article.first <= article.last, "no issue fits:", article.title, issue_text(article.first),
                issue_text(article.last))
        column = self.templates.column(article.title)
        if column:
            require(article.topic.section in self.lists.columns[column].sections,
                    "the column does not run in section", article.topic.section, ":", article.title)
        self.titles.add(article.title.lower())
        for template in self.templates.order:
            if slot_text(template, article.title):
                self.pattern_use[template] = self.pattern_use.get(template, 0) + 1
        self.articles.append(article)

    # -- the hand-written titles -------------------------------------------

    def hand_written(self, topic):
        by_length = sorted(topic.subjects, key=lambda s: -len(s.name))
        for subject in topic.subjects:
            for dated in subject.titles:
                first, last = self.window(dated.text, max(dated.first, subject.first), subject.last)
                self.add_hand_written(dated, topic, subject.name, first, last, subject)
        for dated in topic.titles:
            about = next((s for s in by_length if names(dated.text, s.name)), None)
            first, last = self.window(dated.text, dated.first, LAST_ISSUE)
            self.add_hand_written(dated, topic, about.name if about else dated.text, first, last, about)
        for title, parts, first, author in topic.series:
            for n in range(1, parts + 1):
                text = "%s, part %d" % (title, n)
                article = Article(text, topic, title, first + n - 1, first + n - 1, first + n - 1, author)
                article.pages = 4
                self.add(article)

    def add_hand_written(self, dated, topic, group, first, last, subject):
        article = Article(dated.text, topic, group, first, last)
        article.subject = subject
        if dated.exact:
            require(first <= dated.first <= last, "its issue does not fit what it names:", dated.text)
            article.issue = dated.first
        column = self.templates.column(dated.text)
        if column:
            if article.issue is None:
                article.issue = self.column_issue(column, first, last)
                require(article.issue is not None, "no free issue for the column:", dated.text,
                        issue_text(first), "to", issue_text(last))
            else:
                used = self.column_issues.setdefault(column, set())
                require(article.issue not in used, "the column twice in", issue_text(article.issue), dated.text)
                used.add(article.issue)
        self.add(article)

    # -- titles made from patterns -----------------------------------------

    def pattern_window(self, subject, template, title):
        first, last = subject.first, subject.last
        if subject.kind in ("program", "model"):
            kinds = self.templates.kinds[template]
            start = first - first % 12
            if "early" in kinds:
                last = min(last, start + 23)
            elif "later" in kinds:
                first, last = first + 6, min(last, start + 47)
            else:
                last = min(last, start + 47)
        return self.window(title, first, min(last, LAST_ISSUE))

    def pattern_title(self, topic, subject, group_titles, used_here, rnd_key):
        """The least used pattern that fits the subject and is still free, as
        an article with its window; None if there is none."""
        titles = group_titles.get(subject.name, [])
        made = [a for a in titles if a.template]
        if len(made) >= MOST_PATTERN_TITLES:
            return None
        leading = sum(1 for a in titles if a.title.lower().startswith(subject.name.lower()))
        has_base = any(names(a.title, subject.name) and not self.templates.follow_up_subject(a.title)
                       for a in titles)
        candidates = []
        for template in self.templates.order:
            kinds = self.templates.kinds[template]
            if subject.kind not in kinds or used_here.count(template) >= MOST_PATTERN_IN_TOPIC:
                continue
            column = self.templates.column(template)
            if column and topic.section not in self.lists.columns[column].sections:
                continue
            if "follow-up" in kinds and not has_base:
                continue
            if template.startswith("{s}") and leading >= 1:
                continue
            title = capital(template.replace("{s}", subject.name))
            if len(title) > MAX_TITLE or title.lower() in self.titles:
                continue
            # The title counts for every pattern it reads like ("Eight {s} compared", "{s} compared").
            if any(self.pattern_use.get(t, 0) >= MOST_PATTERN_USES for t in self.capped if slot_text(t, title)):
                continue
            first, last = self.pattern_window(subject, template, title)
            if first > last:
                continue
            key = (used_here.count(template), self.pattern_use.get(template, 0), rnd_key(template))
            candidates.append((key, template, title, first, last))
        for _, template, title, first, last in sorted(candidates):
            article = Article(title, topic, subject.name, first, last)
            article.subject, article.template = subject, template
            column = self.templates.column(title)
            if column:
                article.issue = self.column_issue(column, first, last)
                if article.issue is None:
                    continue
            return article
        return None

    def fill(self):
        """Titles made from patterns until every section has its number of
        lines. A title on a subject that has none yet opens a group of its
        own, a blank line more."""
        keys = {}

        def rnd_key(template):
            if template not in keys:
                keys[template] = self.rnd.next()
            return keys[template]

        plans = []
        for (code, heading, topics), length in zip(self.lists.sections, VARDREL_SECTION_LINES):
            groups = {}
            for a in self.articles:
                if a.topic.section == code:
                    groups.setdefault((a.topic.heading, a.group), []).append(a)
            used = 4 + sum(2 for _ in topics) + sum(len(g) for g in groups.values()) + len(groups) - len(topics)
            require(used <= length, "section", heading, "holds", used, "lines of hand-written titles, not", length)
            state = {t.heading: ({}, []) for t in topics}
            for (heading_of, group), members in groups.items():
                state[heading_of][0][group] = members
            plans.append([length - used, topics, state, {t.heading: True for t in topics}])
        while any(plan[0] > 0 for plan in plans):
            for plan in plans:
                need, topics, state, open_topics = plan
                if need <= 0:
                    continue
                article = None
                order = sorted((t for t in topics if open_topics[t.heading]),
                               key=lambda t: (sum(len(g) for g in state[t.heading][0].values()) /
                                              (len(t.subjects) + len(t.titles) + 1), t.heading))
                require(order, "too few subjects for the lines of section", topics[0].section)
                for topic in order:
                    groups, used_here = state[topic.heading]
                    subjects = sorted(topic.subjects, key=lambda s: (
                        sum(1 for a in groups.get(s.name, []) if a.template), len(groups.get(s.name, [])),
                        rnd_key(s.name)))
                    for subject in subjects:
                        if need == 1 and subject.name not in groups:
                            continue
                        article = self.pattern_title(topic, subject, groups, used_here, rnd_key)
                        if article:
                            break
                    if article:
                        break
                    open_topics[topic.heading] = False
                if article is None:
                    continue
                groups, used_here = state[article.topic.heading]
                plan[0] -= 1 if article.group in groups else 2
                groups.setdefault(article.group, []).append(article)
                used_here.append(article.template)
                self.add(article)

    # -- issues, writers, pages --------------------------------------------

    def date(self):
        """Issues for the articles that have none yet, spread evenly: the
        fullest issues and sections are passed over when another fits."""
        load, section_load = [0] * (LAST_ISSUE + 1), {}
        for a in self.articles:
            if a.issue is not None:
                load[a.issue] += 1
                section_load[(a.topic.section, a.issue)] = section_load.get((a.topic.section, a.issue), 0) + 1
        follow_ups = [a for a in self.articles if a.issue is None and self.templates.follow_up_subject(a.title)]
        rest = [a for a in self.articles if a.issue is None and a not in follow_ups]
        rest.sort(key=lambda a: (a.last - a.first, self.rnd.next()))

        def place(a, first, last):
            require(first <= last, "no room for", a.title, "after", issue_text(first))
            best = min(range(first, last + 1), key=lambda n: (
                section_load.get((a.topic.section, n), 0), load[n], (n * 7919 + len(a.title)) % 97))
            a.issue = best
            load[best] += 1
            section_load[(a.topic.section, best)] = section_load.get((a.topic.section, best), 0) + 1

        def unplace(a):
            load[a.issue] -= 1
            section_load[(a.topic.section, a.issue)] -= 1

        for a in rest:
            place(a, a.first, a.last)
        for a in follow_ups:
            subject = self.templates.follow_up_subject(a.title)
            bases = [b for b in self.articles if b is not a and b.issue is not None and names(b.title, subject)]
            require(bases, "a follow-up with nothing before it:", a.title)
            if min(b.issue for b in bases) >= a.last:
                # The first article on the subject moves to an issue that leaves room after it.
                movable = [b for b in bases if b in rest and b.first < a.last]
                require(movable, "no room for a follow-up:", a.title)
                base = min(movable, key=lambda b: b.first)
                unplace(base)
                place(base, base.first, min(base.last, a.last - 1))
            place(a, max(a.first, min(b.issue for b in bases) + 1), a.last)

    def regulars(self):
        """Three writers of each topic's section who write it most."""
        result = {}
        for code, _, topics in self.lists.sections:
            pool = [w.name for w in self.lists.writers if code in w.sections]
            for topic in topics:
                chosen = []
                while len(chosen) < min(3, len(pool)):
                    name = self.rnd.choice(pool)
                    if name not in chosen:
                        chosen.append(name)
                result[topic.heading] = chosen
        return result

    def write(self):
        """A writer for every article: the desks for letters and news, the
        column's writer for a column, otherwise a writer of the section who
        has written fewer than MOST_ARTICLES_IN_ISSUE pieces of the issue."""
        desks = self.lists.desks
        regulars = self.regulars()
        writers = {w.name: w for w in self.lists.writers}
        by_issue = {}
        for a in self.articles:
            by_issue.setdefault(a.issue, []).append(a)
        column_count = {}
        for n in sorted(by_issue):
            articles = by_issue[n]
            for a in articles:
                column = self.templates.column(a.title)
                if a.author:
                    pass
                elif column == "Letters":
                    a.author = desks["letters"]
                elif column == "News":
                    a.author = desks["news"]
                elif column:
                    names_now = self.column_writers(column, n)
                    a.author = min(names_now, key=lambda w: (column_count.get((column, w), 0), w))
                    column_count[(column, a.author)] = column_count.get((column, a.author), 0) + 1
                else:
                    continue
                self.magazine.add(a.author, n)
                require(self.magazine.count(a.author, n) <= MOST_ARTICLES_IN_ISSUE or a.author in
                        (desks["letters"], desks["news"]), a.author, "writes too much of", issue_text(n))
            rest = [a for a in articles if not a.author]
            self.rnd.shuffle(rest)
            for a in rest:
                if (a.subject and a.subject.kind in ("program", "model") and a.template and
                        self.rnd.below(5) == 0 and self.magazine.count(desks["lab"], n) < MOST_ARTICLES_IN_ISSUE):
                    a.author = desks["lab"]
                else:
                    pool = [w for w in writers.values() if a.topic.section in w.sections and w.first <= n <= w.last
                            and self.magazine.count(w.name, n) < MOST_ARTICLES_IN_ISSUE]
                    require(pool, "no writer left for", a.title, "in", issue_text(n))
                    weights = [(3 if w.staff else 1) * (3 if w.name in regulars[a.topic.heading] else 1) for w in pool]
                    pick = self.rnd.below(sum(weights))
                    for w, weight in zip(pool, weights):
                        if pick < weight:
                            a.author = w.name
                            break
                        pick -= weight
                self.magazine.add(a.author, n)

    def lay_out_pages(self):
        """Pages in the magazine's order: the news at the front, the letters
        after it, then the articles section by section, each section's
        columns at its end; every article starts on a page of its own, and
        none on a page of a show report."""
        codes = [code for code, _, _ in self.lists.sections]
        by_issue = {}
        for a in self.articles:
            by_issue.setdefault(a.issue, []).append(a)
        for n in sorted(by_issue):
            taken = self.magazine.pages.get(n, set())
            articles = by_issue[n]
            self.rnd.shuffle(articles)

            def place(a):
                column = self.templates.column(a.title)
                if column in ("News", "Letters"):
                    return (0 if column == "News" else 1, 0)
                return (2 + codes.index(a.topic.section), 1 if column else 0)

            articles.sort(key=place)
            page = 3 + self.rnd.below(2)
            for a in articles:
                column = self.templates.column(a.title)
                length = {"News": 4 + self.rnd.below(3), "Letters": 2 + self.rnd.below(2)}.get(
                    column, 1 + self.rnd.below(2) if column else a.pages + self.rnd.below(3))
                if column not in ("News", "Letters"):
                    page = max(page, FRONT_PAGES - 4)
                    while any(p in taken for p in range(page, page + length)):
                        page += 1
                a.page = page
                page += length + (1 if self.rnd.below(3) == 0 else 0)
            front = [a for a in articles if self.templates.column(a.title) in ("News", "Letters")]
            require(all(a.page < FRONT_PAGES for a in front), "the front pages of", issue_text(n), "overflow")

    # -- the lines ------------------------------------------------------------

    def section_lines(self, heading, topics, length):
        lines = ["{section}{pb}{b}%s{/b}" % heading, ""] + header_lines()
        for topic in topics:
            lines.append("{b}%s{/b}" % topic.heading)
            groups = {}
            for a in self.articles:
                if a.topic is topic:
                    groups.setdefault(a.group, []).append(a)
            ordered = [sorted(g, key=lambda a: sort_key(a.title)) for g in groups.values()]
            ordered.sort(key=lambda g: sort_key(g[0].title))
            for k, group in enumerate(ordered):
                if k:
                    lines.append("")
                for a in group:
                    lines.append(entry_line(a.title, a.author, issue_text(a.issue), a.page))
            lines.append("")
        require(len(lines) == length, heading, "has", len(lines), "lines, not", length)
        return lines

    def make(self):
        for _, _, topics in self.lists.sections:
            for topic in topics:
                self.hand_written(topic)
        for template, uses in self.pattern_use.items():
            require(uses <= MOST_PATTERN_USES or self.templates.column(template), "hand-written titles use",
                    template, uses, "times")
        self.fill()
        self.date()
        self.write()
        self.lay_out_pages()
        lines = list(VARDREL_HEAD) + list(VARDREL_ABOUT)
        for (_, heading, topics), length in zip(self.lists.sections, VARDREL_SECTION_LINES):
            lines += self.section_lines(heading, topics, length)
        lines += VARDREL_OTHER
        require(len(lines) == 7773, "vardrel has", len(lines), "lines")
        forecasting = [k for k, line in enumerate(lines, 1) if "forecasting" in line.lower()]
        require(len(forecasting) == 1 and forecasting[0] > 5303, "Forecasting stands at", forecasting)
        self.check()
        return lines

    # -- what a reader would notice ----------------------------------------

    def check(self):
        t = self.templates
        articles = self.articles
        for a in articles:
            subject = t.follow_up_subject(a.title)
            if subject:
                require(any(o is not a and names(o.title, subject) and o.issue < a.issue for o in articles),
                        "follow-up first:", a.title)
            subject = arrival_subject(a.title)
            if subject:
                earlier = [o.title for o in articles if names(o.title, subject) and o.issue < a.issue]
                require(not earlier, "arrival late:", a.title, issue_text(a.issue), earlier)
            for dated in dated_names(a.title, self.dated):
                require(dated.first <= a.issue <= dated.last, a.title, "in", issue_text(a.issue),
                        "names", dated.text)
            if a.template:
                require(a.subject.kind in t.kinds[a.template], a.title, "is of the wrong kind")
        for template in self.capped:
            uses = sum(1 for a in articles if slot_text(template, a.title))
            require(uses <= MOST_PATTERN_USES, template, "stands", uses, "times")
        one_offs = sum(1 for a in articles if not a.template)
        require(2 * one_offs >= len(articles), "only", one_offs, "of", len(articles), "titles are one-offs")
        seen = {}
        for a in articles:
            column = t.column(a.title)
            if column:
                require((column, a.issue) not in seen, "column twice in an issue:", a.title,
                        seen.get((column, a.issue)))
                seen[(column, a.issue)] = a.title
        pages = {}
        for a in articles:
            require((a.issue, a.page) not in pages, "two articles on page", a.page, "of", issue_text(a.issue))
            pages[(a.issue, a.page)] = a
            require(a.page not in self.magazine.pages.get(a.issue, set()), "a show report's page:", a.title)
        for (writer, issue), count in self.magazine.written.items():
            desk = writer in (self.lists.desks["letters"], self.lists.desks["news"])
            require(count <= MOST_ARTICLES_IN_ISSUE or desk, writer, "has", count, "pieces in", issue_text(issue))


VARDREL_HEAD = ["{b}VARDREL{/b}  -  the article index of the magazine, issues 1/85 to 12/91"]

VARDREL_ABOUT = [
    "{section}{b}About this index{/b}",
    "",
    "This index lists the articles that the magazine printed from issue 1/85",
    "to issue 12/91, with their {i}title{/i}, {i}author{/i}, {i}issue{/i} and {i}page{/i}. Under each",
    "heading a blank line parts the articles on one subject from the next;",
    "within a group they stand in alphabetical order. Issue 5/89 is May 1989.",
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


# ---------------------------------------------------------------------------
# The trade-show index

MONTH_NAMES = ["January", "February", "March", "April", "May", "June", "July", "August",
               "September", "October", "November", "December"]
PELLUNE_SECTIONS = [("SPRING FAIRS", "spring", 221), ("SUMMER SHOWS", "summer", 232),
                    ("AUTUMN FAIRS", "autumn", 316), ("WINTER SHOWS", "winter", 193),
                    ("SHOWS ABROAD", "abroad", 505), ("SPECIAL EVENTS", "special", 258)]


class Report:
    def __init__(self, title, template=None):
        self.title = title
        self.template = template
        self.author = None
        self.issue = None
        self.page = None
        self.pages = 1


class ShowGroup:
    def __init__(self, year, month, show):
        self.year, self.month, self.show = year, month, show
        self.issue = issue_number("%d/%d" % (month, year)) + 1
        self.reports = []
        self.part_two = None        # the second part of a report in two parts, in the next issue


class Pellune:
    def __init__(self, lists, magazine, dated):
        self.lists = lists
        self.magazine = magazine
        self.dated = dated
        self.rnd = Random(1988)
        self.titles = set()
        self.use = {}               # template -> reports made with it

    def fits(self, text, issue):
        return all(d.first <= issue <= d.last for d in dated_names(text, self.dated))

    def readings(self, title):
        """The patterns a report title reads as: a report pattern with
        anything put in, a named one with a show's name ("Brenmark '87")."""
        whole = part_of(title) or title
        found = [t for t in self.lists.show_patterns if slot_text(t, title)]
        for t in self.lists.show_named + self.lists.show_two_part:
            if is_show_name(slot_text(t, whole, "{show}")):
                found.append(t)
        return found

    def take(self, title, issue, template=None, room=1):
        """The report, its title counted for every pattern it reads as; None
        if it would stand twice, name a thing outside its time, or take a
        pattern past its uses (room: uses it needs still free)."""
        if len(title) > MAX_TITLE or title.lower() in self.titles or not self.fits(title, issue):
            return None
        readings = self.readings(title)
        if any(self.use.get(t, 0) + room > MOST_PATTERN_USES for t in readings):
            return None
        self.titles.add(title.lower())
        for t in readings:
            self.use[t] = self.use.get(t, 0) + 1
        return Report(title, template)

    def subjects(self, show, issue):
        items = self.lists.show_subjects[show.kind]
        return [d.text for d in items if d.first <= issue - 1 and self.fits(d.text, issue)]

    def hand_written(self, show, issue):
        items = self.lists.show_titles.get(show.kind, [])
        return [d.text for d in items if d.first <= issue - 1 and d.text.lower() not in self.titles and
                self.fits(d.text, issue)]

    def reports(self, group, count):
        """count reports of one show: now and then one in two parts or an
        item that names the show, the show's own hand-written titles, then
        its subjects with the least used patterns."""
        show, issue = group.show, group.issue
        name = "%s '%d" % (show.short, group.year % 100)
        if count >= 4 and self.rnd.below(4) == 0:
            templates = sorted(self.lists.show_two_part, key=lambda t: (self.use.get(t, 0), self.rnd.next()))
            for template in templates:
                text = template.replace("{show}", name)
                first = self.take(text + ", part 1", issue, template, room=2)
                if not first:
                    continue
                second = self.take(text + ", part 2", issue + 1, template)
                require(first and second, "a report in two parts:", text)
                first.pages = second.pages = 3
                group.reports.append(first)
                group.part_two = second
                second.issue = issue + 1
                break
        if self.rnd.below(2) == 0:
            templates = sorted(self.lists.show_named, key=lambda t: (self.use.get(t, 0), self.rnd.next()))
            for template in templates:
                report = self.take(template.replace("{show}", name), issue, template)
                if report:
                    group.reports.append(report)
                    break
        if group.part_two:
            count -= 1  # the second part takes one of the group's lines
        own = self.hand_written(show, issue)
        self.rnd.shuffle(own)
        for title in own[:max(0, (count - len(group.reports)) // 2 + self.rnd.below(2))]:
            report = self.take(title, issue)
            if report:
                group.reports.append(report)
        subjects = self.subjects(show, issue)
        self.rnd.shuffle(subjects)
        for subject in subjects:
            if len(group.reports) >= count:
                break
            templates = sorted(self.lists.show_patterns, key=lambda t: (self.use.get(t, 0), self.rnd.next()))
            for template in templates:
                report = self.take(capital(template.replace("{s}", subject)), issue, template)
                if report:
                    group.reports.append(report)
                    break
        for title in own:
            if len(group.reports) >= count:
                break
            report = self.take(title, issue)
            if report:
                group.reports.append(report)
        require(len(group.reports) == count, "too little to report from", show.name, group.year,
                len(group.reports), "of", count)
        main, rest = group.reports[:1], group.reports[1:]
        if group.part_two is None:
            main, rest = [], group.reports
        self.rnd.shuffle(rest)
        group.reports = main + rest

    def groups(self, season, length):
        shows = [s for s in self.lists.shows if s.season == season]
        groups = []
        for year in range(85, 92):
            for show in shows:
                groups.append(ShowGroup(year, self.rnd.choice(show.months), show))
        # Drop shows until every one can hold at least two reports.
        while 4 + len(groups) * 4 > length:
            groups.pop(self.rnd.below(len(groups)))
        order = [s.name for s in shows]
        groups.sort(key=lambda g: (g.year, g.month, order.index(g.show.name)))
        return groups

    def lay_out(self, groups):
        """Per issue, the reports of each show on pages of its own, one
        show after another; a writer of the show's desk for each."""
        by_issue = {}
        for g in groups:
            by_issue.setdefault(g.issue, []).append((g, g.reports))
            if g.part_two:
                by_issue.setdefault(g.issue + 1, []).append((g, [g.part_two]))
        reporters = self.lists.reporters
        for n in sorted(by_issue):
            # A second part opens the issue's reports, before the new shows.
            blocks = sorted(by_issue[n], key=lambda b: (b[0].issue == n, b[0].year, b[0].month))
            page = FRONT_PAGES + self.rnd.below(12)
            taken = self.magazine.pages.setdefault(n, set())
            for group, reports in blocks:
                desk = [self.rnd.choice(reporters) for _ in range(2)]
                for r in reports:
                    r.issue = n
                    r.page = page
                    r.pages = r.pages if r.pages > 1 else 1 + self.rnd.below(2)
                    taken.update(range(page, page + r.pages))
                    page += r.pages
                    if r.author is None:
                        if group.part_two is r:
                            r.author = group.reports[0].author
                        else:
                            free = [w for w in desk if self.magazine.count(w, n) < MOST_ARTICLES_IN_ISSUE]
                            if not free:
                                free = [w for w in reporters if self.magazine.count(w, n) < MOST_ARTICLES_IN_ISSUE]
                            require(free, "no reporter left for", issue_text(n))
                            r.author = self.rnd.choice(free)
                    require(self.magazine.count(r.author, n) < MOST_ARTICLES_IN_ISSUE, r.author, "in", issue_text(n))
                    self.magazine.add(r.author, n)
                page += 1 + self.rnd.below(3)

    def make(self):
        lines = list(PELLUNE_HEAD)
        all_groups = []
        for k, (title, season, length) in enumerate(PELLUNE_SECTIONS):
            # A whole print starts the first section on its first page, under the heading.
            section = ["{section}%s{b}%s{/b}" % ("{pb}" if k else "", title), ""] + header_lines()
            groups = self.groups(season, length)
            room = length - len(section) - 4 * len(groups)
            counts = [2 + n for n in split_count(room, [self.rnd.below(5) + 1 for _ in groups])]
            for g, count in zip(groups, counts):
                self.reports(g, count)
            all_groups.append((section, groups))
        self.lay_out([g for _, groups in all_groups for g in groups])
        for (title, season, length), (section, groups) in zip(PELLUNE_SECTIONS, all_groups):
            for g in groups:
                section.append("{b}%s, %s 19%d{/b}" % (g.show.name, MONTH_NAMES[g.month - 1], g.year))
                for r in g.reports + ([g.part_two] if g.part_two else []):
                    section.append(entry_line(r.title, r.author, issue_text(r.issue), r.page))
                section.append("")
            require(len(section) == length, title, "has", len(section), "lines, not", length)
            lines += section
        # The shows end the page; the notes after them stand on one page of their own.
        lines[-1] = "{ff}"
        reports = sum(len(g.reports) + (1 if g.part_two else 0) for _, groups in all_groups for g in groups)
        shows = sum(len(groups) for _, groups in all_groups)
        lines += pellune_about(reports, shows)
        require(len(lines) == 1746, "pellune has", len(lines), "lines")
        self.check(all_groups)
        return lines

    def check(self, all_groups):
        uses = {}
        for _, groups in all_groups:
            for g in groups:
                for r in g.reports + ([g.part_two] if g.part_two else []):
                    for t in self.readings(r.title):
                        uses[t] = uses.get(t, 0) + 1
        for template, count in uses.items():
            require(count <= MOST_PATTERN_USES, template, "stands", count, "times")
        pages = {}
        for _, groups in all_groups:
            for g in groups:
                for r in g.reports + ([g.part_two] if g.part_two else []):
                    require((r.issue, r.page) not in pages, "two reports on page", r.page, "of", issue_text(r.issue))
                    pages[(r.issue, r.page)] = r
                    require(self.fits(r.title, r.issue), r.title, "in", issue_text(r.issue))


def split_count(total, weights):
    """Whole numbers in proportion to weights, adding up to total."""
    whole = sum(weights)
    counts = [total * w // whole for w in weights]
    i = 0
    while sum(counts) < total:
        counts[i % len(counts)] += 1
        i += 1
    return counts


PELLUNE_HEAD = ["{b}PELLUNE{/b}  -  index of the magazine's trade-show reports, 1985 to 1991"]


def box_row(text):
    """The middle row of the notes' box: a yellow star, then text, 52 cells in all."""
    require(len(text) <= 48, "too long for the box:", text)
    cells = ["1F,\u2551,1", "1F,#20,2", "1E,#2A,1", "1F,#20,1"]
    for ch in text:
        cells.append("1F,%s,1" % {" ": "#20", ",": "#2C"}.get(ch, ch))
    cells += ["1F,#20,%d" % (48 - len(text)), "1F,\u2551,1"]
    return "{cellsattr} " + " ".join(cells)


def pellune_about(reports, shows):
    return [
        "{section}{b}ABOUT THIS INDEX{/b}",
        "",
        "{cellsattr} 1F,\u2554,1 1F,\u2550,52 1F,\u2557,1",
        box_row("Index desk: {:,} reports from {} shows".format(reports, shows)),
        "{cellsattr} 1F,\u255A,1 1F,\u2550,52 1F,\u255D,1",
        "",
        "Every report that the magazine printed from the computer shows of 1985",
        "to 1991 is listed here under its show: title, author, issue and page.",
        "Shows abroad are reported in the issue after the show, like the others.",
        "",
        "{b}Keys{/b}: {b}M{/b} or {b}Esc{/b} the section menu, {b}F{/b} find, {b}R{/b} find again,",
        "{b}B{/b} mark a block, {b}P{/b} print, {b}T{/b} send to a file, {b}I{/b} information,",
        "{b}F1{/b} or {b}H{/b} the key help, {b}Q{/b} quit.",
        "",
        "The index desk compiled this index from the bound volumes. A report",
        "that ran over two issues is listed once for each part.",
        "",
        "{screen}{i}Shown on the screen only: print and send leave this line out.{/i}",
        "",
        "{b}End of the index.{/b}",
    ]


def write(name, lines):
    path = os.path.join(DOCUMENTS, name, "text.txt")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("{# Generated by documents/generate/make_indexes.py from articles.txt and shows.txt: "
                  "do not edit. }\n")
        for line in lines:
            out.write(line + "\n")


def main():
    try:
        lists = index_lists.read_lists()
        magazine = Magazine()
        vardrel = Vardrel(lists, magazine)
        pellune_lines = Pellune(lists, magazine, vardrel.dated).make()
        vardrel_lines = vardrel.make()
    except (index_lists.ListError, GenerationError) as problem:
        print("make_indexes.py: %s" % problem, file=sys.stderr)
        return 1
    write("vardrel", vardrel_lines)
    write("pellune", pellune_lines)
    return 0


if __name__ == "__main__":
    sys.exit(main())
