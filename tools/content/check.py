#!/usr/bin/env python3
"""Checks a set of the game's data files and the monologue lines.

    python3 tools/content/check.py [TEXTFILE_DIR] [--monologues FILE]

Every fault is printed on stderr as "file: position: message"; the exit status is 1
when there is any. The generator runs the same checks before it writes anything.
"""

import json
import os
import re
import sys

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalogue as cat  # noqa: E402

MEN = (1, 2, 3, 4)
FAMILIES = ("data", "kaiwa", "prof", "end", "happyEnd", "badEnd", "rewardcom", "kigenText")
FILE_NAMES = ["common.txt", "opening.txt"] + [
    f"{fam}_{t}.txt" for fam in FAMILIES for t in MEN]
RESERVED = ("none", "end")
TAG_RE = re.compile(r"<(vib|small|big|fade|kakudai)>|<BGM(\d+)B>|<ST(\d+)H>|<SE(\d+)S>"
                    r"|<PRE(\d+)P>|<([A-Z][A-Z-]*?)(\d+)C>")
SE_RE = re.compile(r"SE(\d+)$")
BGM_RE = re.compile(r"BGM(\d+)$")
DIGITS_RE = re.compile(r"\d+$")
MARKERS = ("@", "＠", "AAAAA", "BBBBB", "<", ">")


class Report:
    def __init__(self):
        self.errors = []

    def err(self, where, msg):
        self.errors.append(f"{where}: {msg}")


def monologue_names():
    return [f"hitorigoto_{t}_{s}_{n}" for t in MEN for s in range(1, 16) for n in range(1, 9)]


def is_str_tree(value):
    if isinstance(value, str):
        return True
    if isinstance(value, list):
        return all(is_str_tree(v) for v in value)
    return False


def raw_ok(rep, where, text):
    """A cell of any kind: no raw tab or line break."""
    if not isinstance(text, str):
        rep.err(where, f"cell is not a string: {text!r}")
        return False
    for ch, name in (("\t", "tab"), ("\n", "line feed"), ("\r", "carriage return")):
        if ch in text:
            rep.err(where, f"raw {name} inside a string")
            return False
    return True


def line_ok(rep, where, text, overrides=False):
    """A text cell that a player shows: a real line, not a reserved value."""
    if not raw_ok(rep, where, text):
        return
    if text.strip() in RESERVED or not text.strip():
        rep.err(where, f"reserved or empty value {text!r} stands as a line")
        return
    rest = text
    found = [o for o in cat.OVERRIDES if o in rest]
    if found:
        if not overrides:
            rep.err(where, f"speaker override {found[0]} where it is shown as text")
        elif len(found) > 1 or rest.count(found[0]) > 1:
            rep.err(where, "more than one speaker override in one cell")
        rest = rest.replace(found[0], "")
        if rest.strip() in RESERVED or not rest.strip():
            rep.err(where, "line is empty once the override is removed")
    if "<" in rest or ">" in rest:
        rep.err(where, f"markup left in a shown line: {text!r}")


def plain_ok(rep, where, text):
    if not raw_ok(rep, where, text):
        return
    if not text.strip() or text in RESERVED:
        rep.err(where, f"empty or reserved value {text!r}")
    for m in MARKERS:
        if m in text:
            rep.err(where, f"{m!r} in a line that is shown as it stands")


class TuneTrack:
    """The tune along one path: a cue must not name the tune that already plays
    (or is fading out), since the player would then let it fade out and stop."""

    def __init__(self, current):
        self.current = current
        self.fading = None

    def cue(self, rep, where, n):
        if n == 0:
            if self.current is None:
                rep.err(where, "fade-out cue while no tune plays")
            self.fading, self.current = self.current, None
            return
        name = f"BGM{n}"
        if name == self.current or name == self.fading:
            rep.err(where, f"tune cue {name} names the tune already playing on this path")
        self.current, self.fading = name, None


class Portrait:
    """Who the portrait word may be in a script of this man at this stage."""

    def __init__(self, man, stage):
        self.man, self.stage = man, stage
        self.word = cat.word_for(man, stage)

    def ok(self, rep, where, word, n):
        if word not in cat.ALL_WORDS:
            rep.err(where, f"unknown portrait word {word!r}")
        elif word != self.word:
            rep.err(where, f"portrait word {word} does not belong to man {self.man} "
                           f"at stage {self.stage} (expected {self.word})")
        if n != 0 and n not in cat.FACES:
            rep.err(where, f"portrait expression {n} has no face picture")


def tag_cell(rep, where, cell, allowed, portrait, tunes):
    """A conversation tag cell: known tags only, each kind at most once."""
    if not raw_ok(rep, where, cell) or cell == "none":
        return
    pos, seen = 0, set()
    for m in TAG_RE.finditer(cell):
        if m.start() != pos:
            rep.err(where, f"unknown text in tag cell: {cell[pos:m.start()]!r}")
        pos = m.end()
        if m.group(1):
            kind = m.group(1)
        elif m.group(2) is not None:
            kind = "BGM"
        elif m.group(3) is not None:
            kind = "ST"
        elif m.group(4) is not None:
            kind = "SE"
        elif m.group(5) is not None:
            kind = "PRE"
        else:
            kind = "C"
        if kind not in allowed:
            rep.err(where, f"tag {m.group(0)} is not understood here")
            continue
        if kind in seen:
            rep.err(where, f"tag kind {kind} twice in one cell")
        seen.add(kind)
        if kind == "BGM":
            n = int(m.group(2))
            if n != 0 and n not in cat.TUNES:
                rep.err(where, f"tune BGM{n} is not in the sound catalogue")
            else:
                tunes.cue(rep, where, n)
        elif kind == "ST" and int(m.group(3)) not in cat.BACKGROUNDS:
            rep.err(where, f"background {m.group(3)} does not exist")
        elif kind == "SE" and int(m.group(4)) not in cat.EFFECTS:
            rep.err(where, f"effect SE{m.group(4)} is not in the sound catalogue")
        elif kind == "PRE" and int(m.group(5)) not in cat.PRESENTS:
            rep.err(where, f"present {m.group(5)} has no icon")
        elif kind == "C":
            portrait.ok(rep, where, m.group(6), int(m.group(7)))
    if pos != len(cell):
        rep.err(where, f"unknown text in tag cell: {cell[pos:]!r}")


CONV_TAGS = {"vib", "small", "big", "fade", "kakudai", "BGM", "ST", "SE", "C", "PRE"}


def check_conversation(rep, where, rows, man, stage):
    three = stage >= 4
    width = 8 if three else 6
    answers = 3 if three else 2
    if not isinstance(rows, list) or not rows:
        rep.err(where, "a conversation must be a non-empty list of rows")
        return
    for i, row in enumerate(rows):
        if not isinstance(row, list) or len(row) != width or not is_str_tree(row):
            rep.err(f"{where} row {i}", f"a row of this stage has {width} string cells")
            return
        if row[1] not in cat.SPEAKERS:
            rep.err(f"{where} row {i}", f"unknown speaker code {row[1]!r}")
    kinds = [r[0] for r in rows]
    selects = [i for i, k in enumerate(kinds) if k == "select"]
    if len(selects) != 1:
        rep.err(where, f"needs exactly one select row, has {len(selects)}")
        return
    sel = selects[0]
    if kinds[0] != "start" or sel == 0:
        rep.err(where, "the first row must be of kind 'start' and come before the choice")
    if kinds[-1] != "end" or sel == len(rows) - 1:
        rep.err(where, "the last row must be the closing row of kind 'end', after the choice")
    for i, k in enumerate(kinds[1:-1], 1):
        if k not in ("middle", "select"):
            rep.err(f"{where} row {i}", f"unexpected kind {k!r}")
    portrait = Portrait(man, stage)
    tag_base = 4 + (1 if three else 0)
    if "<ST" not in rows[0][tag_base]:
        rep.err(f"{where} row 0 cell {tag_base}",
                "sets no background: the last story's background would stay on screen")
    pre = TuneTrack("room")
    for i in range(sel):
        row = rows[i]
        line_ok(rep, f"{where} row {i} cell 2", row[2], overrides=True)
        for c in range(3, 2 + answers):
            raw_ok(rep, f"{where} row {i} cell {c}", row[c])
        tag_cell(rep, f"{where} row {i} cell {tag_base}", row[tag_base], CONV_TAGS, portrait, pre)
        for c in range(tag_base + 1, width):
            raw_ok(rep, f"{where} row {i} cell {c}", row[c])
    srow = rows[sel]
    for k in range(1, answers + 1):
        line_ok(rep, f"{where} select row cell {k + 1}", srow[k + 1])
    tag_cell(rep, f"{where} select row cell {tag_base}", srow[tag_base], CONV_TAGS, portrait, pre)
    for k in range(1, answers + 1):
        tunes = TuneTrack(pre.current)
        tunes.fading = pre.fading
        shown = 0
        for i in range(sel + 1, len(rows)):
            row = rows[i]
            if row[k + 1] == "end":
                break
            shown += 1
            line_ok(rep, f"{where} row {i} cell {k + 1} (answer {k})", row[k + 1], overrides=True)
            tag_cell(rep, f"{where} row {i} cell {k + tag_base - 1} (answer {k})",
                     row[k + tag_base - 1], CONV_TAGS, portrait, tunes)
        if shown == 0:
            rep.err(where, f"answer {k} has no line after the choice")


ENDING_TAGS = {"vib", "small", "big", "fade", "kakudai"}
OPENING_TAGS = {"vib", "small", "big"}


def check_story(rep, where, rows, kind, man=0, stage=0):
    """The opening (kind 'opening') or an ending-player story."""
    width = 8 if kind == "opening" else 9
    if not isinstance(rows, list) or len(rows) < 2:
        rep.err(where, "a story needs rows and a closing marker row")
        return
    tunes = TuneTrack("heya_bgm" if kind == "opening" else None)
    portrait = Portrait(man, stage) if man else None
    for i, row in enumerate(rows):
        w = f"{where} row {i}"
        if not isinstance(row, list) or len(row) != width or not is_str_tree(row):
            rep.err(w, f"a row has {width} string cells")
            return
        last = i == len(rows) - 1
        if last:
            if row != ["end"] + ["none"] * (width - 1):
                rep.err(w, "the last row must be the closing marker: 'end' and 'none' cells")
            continue
        want = "start" if i == 0 else "middle"
        if row[0] != want:
            rep.err(w, f"kind {row[0]!r}, expected {want!r}")
        speakers = cat.OPENING_SPEAKERS if kind == "opening" else cat.SPEAKERS
        if row[1] not in speakers:
            rep.err(w, f"speaker code {row[1]!r} cannot be shown here")
        line_ok(rep, f"{w} cell 2", row[2])
        tags = row[3]
        if raw_ok(rep, f"{w} cell 3", tags) and tags != "none":
            allowed = OPENING_TAGS if kind == "opening" else ENDING_TAGS
            rest = tags
            for t in allowed:
                rest = rest.replace(f"<{t}>", "", 1)
            if rest:
                rep.err(f"{w} cell 3", f"effect tags not understood here: {rest!r}")
        se = row[4]
        if raw_ok(rep, f"{w} cell 4", se) and se != "none":
            m = SE_RE.match(se)
            if not m or int(m.group(1)) not in cat.EFFECTS:
                rep.err(f"{w} cell 4", f"effect {se!r} is not in the sound catalogue")
        bgm = row[5]
        if raw_ok(rep, f"{w} cell 5", bgm) and bgm != "none":
            m = BGM_RE.match(bgm)
            n = int(m.group(1)) if m else -1
            if n == 0 and kind != "opening":
                tunes.cue(rep, f"{w} cell 5", 0)
            elif n not in cat.TUNES:
                rep.err(f"{w} cell 5", f"tune {bgm!r} is not in the sound catalogue")
            else:
                tunes.cue(rep, f"{w} cell 5", n)
        bg = row[6]
        if i == 0 and bg == "none":
            rep.err(f"{w} cell 6", "sets no background: the last story's background would stay on screen")
        if raw_ok(rep, f"{w} cell 6", bg) and bg != "none":
            if not DIGITS_RE.match(bg) or int(bg) not in cat.BACKGROUNDS:
                rep.err(f"{w} cell 6", f"background {bg!r} does not exist")
        if kind == "opening":
            raw_ok(rep, f"{w} cell 7", row[7])
            continue
        code = row[7]
        if raw_ok(rep, f"{w} cell 7", code) and code != "none":
            m = re.match(r"([A-Z][A-Z-]*?)(\d+)$", code)
            if not m:
                rep.err(f"{w} cell 7", f"portrait code {code!r} is not word and number")
            else:
                portrait.ok(rep, f"{w} cell 7", m.group(1), int(m.group(2)))
        pre = row[8]
        if raw_ok(rep, f"{w} cell 8", pre) and pre != "none":
            if not DIGITS_RE.match(pre) or int(pre) not in cat.PRESENTS:
                rep.err(f"{w} cell 8", f"present {pre!r} has no icon")


def as_int(rep, where, cell):
    if isinstance(cell, str) and DIGITS_RE.match(cell):
        return int(cell)
    rep.err(where, f"expected a whole number as text, found {cell!r}")
    return None


def table(rep, where, value, rows):
    if not isinstance(value, list) or len(value) != rows:
        rep.err(where, f"expected a table of {rows} rows (header included)")
        return None
    return value


def check_data(rep, name, doc, man):
    if not isinstance(doc, list) or len(doc) != 9:
        rep.err(name, "expected 9 elements")
        return None
    for i in range(0, 6):
        e = doc[i]
        if not isinstance(e, list) or len(e) != 1:
            rep.err(f"{name}: element {i}", "expected a one-element list")
        else:
            line_ok(rep, f"{name}: element {i}", e[0])
    if isinstance(doc[5], list) and doc[5] and "＠" in doc[5][0]:
        rep.err(f"{name}: element 5", "the description breaks lines with '@' only")
    names = table(rep, f"{name}: element 6", doc[6], 16)
    pnames = {}
    if names:
        if names[0] != ["彼の性格名前"]:
            rep.err(f"{name}: element 6 row 0", "header must be ['彼の性格名前']")
        for s in range(1, 16):
            row = names[s]
            if not isinstance(row, list) or len(row) != 1:
                rep.err(f"{name}: element 6 row {s}", "expected [personality name]")
                continue
            line_ok(rep, f"{name}: element 6 row {s}", row[0])
            pnames[s] = row[0]
        for h in cat.BRANCH_HEADS:
            if len({pnames.get(h), pnames.get(h + 1), pnames.get(h + 2)}) != 1:
                rep.err(f"{name}: element 6", f"stages {h} to {h + 2} must share one name")
        if len({pnames.get(s) for s in (1, 2, 3, 4, 7, 10, 13)}) != 7:
            rep.err(f"{name}: element 6", "each personality of the tree needs its own name")
    scores = table(rep, f"{name}: element 7", doc[7], 46)
    if scores:
        if scores[0] != ["0", "選択肢１", "選択肢２", "選択肢３"]:
            rep.err(f"{name}: element 7 row 0", "header must be ['0','選択肢１','選択肢２','選択肢３']")
        for i in range(1, 46):
            row = scores[i]
            w = f"{name}: element 7 row {i}"
            if not isinstance(row, list) or len(row) != 4 or not is_str_tree(row):
                rep.err(w, "expected [index, score 1, score 2, score 3]")
                continue
            if row[0] != str(i):
                rep.err(w, f"index cell {row[0]!r}, expected {i}")
            if i <= 9 and row[1:] != ["1", "2", "0"]:
                rep.err(w, "at stages 1 to 3 answer 1 scores 1 (left), 2 scores 2 (right), 3 is '0'")
            if i > 9 and sorted(row[1:]) != ["0", "1", "2"]:
                rep.err(w, "from stage 4 the three answers score 0, 1 and 2 in some order")
    waits = table(rep, f"{name}: element 8", doc[8], 16)
    if waits:
        if waits[0] != ["0", "0", "0", "0"]:
            rep.err(f"{name}: element 8 row 0", "header must be ['0','0','0','0']")
        for s in range(1, 16):
            want = [str(s)] + [str(x) for x in cat.THRESHOLDS[s]]
            if waits[s] != want:
                rep.err(f"{name}: element 8 row {s}", f"heart thresholds must be {want}")
    return {"pnames": pnames, "scores": scores, "given": doc[4][0] if isinstance(doc[4], list) and doc[4] else None}


def check_common(rep, doc, pnames):
    name = "common.txt"
    if not isinstance(doc, list) or len(doc) != 12:
        rep.err(name, "expected the header and tables 1 to 11")
        return
    if not (isinstance(doc[0], list) and len(doc[0]) == 1 and isinstance(doc[0][0], str)):
        rep.err(f"{name}: element 0", "expected a one-element header")
    if not is_str_tree(doc):
        rep.err(name, "every leaf cell must be a string")
        return

    def titles(tno, count, stage_of):
        t = table(rep, f"{name}: table {tno}", doc[tno], count + 1)
        if not t:
            return
        if t[0] != ["0", "なし", "EDタイトル"]:
            rep.err(f"{name}: table {tno} row 0", "header must be ['0','なし','EDタイトル']")
        for no in range(1, count + 1):
            row = t[no]
            w = f"{name}: table {tno} row {no}"
            if not isinstance(row, list) or len(row) != 3:
                rep.err(w, "expected [number, personality label, title]")
                continue
            if row[0] != str(no):
                rep.err(w, f"number cell {row[0]!r}, expected {no}")
            line_ok(rep, f"{w} title", row[2])
            man, stage = stage_of(no)
            want = pnames.get(man, {}).get(stage)
            if want is not None and row[1] != want:
                rep.err(w, f"label {row[1]!r} must be the personality name {want!r}")

    titles(1, 60, lambda no: ((no - 1) // 15 + 1, (no - 1) % 15 + 1))
    titles(2, 48, lambda no: ((no - 1) // 12 + 1, (no - 1) % 12 + 4))
    titles(3, 16, lambda no: ((no - 1) // 4 + 1, cat.BRANCH_HEADS[(no - 1) % 4]))
    t4 = table(rep, f"{name}: table 4", doc[4], 5)
    if t4:
        for t in MEN:
            want = [str(cat.episode_no(t, s)) for s in range(1, 16)]
            if t4[t] != want:
                rep.err(f"{name}: table 4 row {t}", f"must list episodes {want[0]} to {want[-1]}")
    t5 = doc[5]
    if not isinstance(t5, list) or len(t5) < 15:
        rep.err(f"{name}: table 5", "needs a row for every stage an edge leaves")
    else:
        for (a, b) in cat.EDGE_PICTURES:
            row = t5[a]
            if not isinstance(row, list) or len(row) < b:
                rep.err(f"{name}: table 5 row {a}", f"no cell for the edge to {b}")
                continue
            n = as_int(rep, f"{name}: table 5 row {a} cell {b - 1}", row[b - 1])
            if n is not None and n not in cat.EDGE_PICTURE_RANGE:
                rep.err(f"{name}: table 5 row {a} cell {b - 1}", f"tree-bar picture {n} does not exist")
    t6 = table(rep, f"{name}: table 6", doc[6], 16)
    if t6:
        for s in range(1, 16):
            want = [str(x) for x in cat.SUCCESSORS[s]]
            if t6[s] != want:
                rep.err(f"{name}: table 6 row {s}", f"successors must be {want}")
    for tno in (7, 8):
        if not isinstance(doc[tno], list) or len(doc[tno]) < 2 or not isinstance(doc[tno][1], list):
            rep.err(f"{name}: table {tno}", "expected a header row and row 1")

    def row1(tno, cells):
        t = doc[tno]
        if not isinstance(t, list) or len(t) < 2 or not isinstance(t[1], list) or len(t[1]) != cells:
            rep.err(f"{name}: table {tno} row 1", f"expected {cells} cells")
            return None
        return [as_int(rep, f"{name}: table {tno} row 1 cell {i}", c) for i, c in enumerate(t[1])]

    h = row1(9, 7)
    if h and any(x is None or x <= 0 for x in h[1:]):
        rep.err(f"{name}: table 9 row 1", "seconds between bubbles must be positive at every level")
    u = row1(10, 6)
    if u and None not in u:
        if any(b <= a for a, b in zip([0] + u, u)):
            rep.err(f"{name}: table 10 row 1", "mood points must rise from level to level")
        if not (u[4] <= 138 <= u[5]):
            rep.err(f"{name}: table 10 row 1", "the first-run mood of 138 taps must lie in level 5")
    d = row1(11, 7)
    if d and any(x is None or x <= 0 for x in d[1:]):
        rep.err(f"{name}: table 11 row 1", "drain frames must be positive at every level")
    elif d and u and None not in u:
        # One frame drains (U(L) - U(L - 1)) / D(L + 1) taps; the room only drains while a
        # whole tap is left, so a step of at most one tap never takes level 0 below 0.
        for level in range(6):
            span = u[level] - (u[level - 1] if level > 0 else 0)
            if d[level + 1] < span:
                rep.err(f"{name}: table 11 row 1 cell {level + 1}",
                        f"level {level} would drain {span} points in {d[level + 1]} frames, "
                        "more than one point a frame")


def check_reachable(rep, man, scores):
    """Walks every sequence of answers; each episode and ending must be reached."""
    if not scores:
        return
    name = f"data_{man}.txt"
    start = (1, 0, 0, 0, 1)
    seen, todo = {start}, [start]
    episodes, bads, happies = {1}, set(), set()
    while todo:
        stage, pts, left, right, n = todo.pop()
        idx = (stage - 1) * 3 + n
        for a in (1, 2, 3) if stage >= 4 else (1, 2):
            sc = scores[idx][a]
            sc = int(sc) if DIGITS_RE.match(sc) else 0
            p, lft, rgt = pts, left, right
            if stage < 4:
                p += 20
                if sc == 1:
                    lft += 1
                elif sc == 2:
                    rgt += 1
                else:
                    rep.err(f"{name}: element 7 row {idx}", f"answer {a} counts for neither side")
                    continue
            else:
                p = max(0, p - 20) if sc == 0 else p + (10 if sc == 1 else 20)
            nxt = None
            if n < 3:
                nxt = (stage, p, lft, rgt, n + 1)
            elif stage < 4:
                if lft == rgt:
                    rep.err(f"{name}: stage {stage}", "left and right answers can tie")
                    continue
                succ = cat.SUCCESSORS[stage][0 if lft > rgt else 1]
                episodes.add(succ)
                nxt = (succ, p, 0, 0, 1)
            elif stage in cat.FINAL_STAGES:
                (happies if p >= 240 else bads).add(cat.branch_head(stage) if p >= 240 else stage)
            else:
                border = 120 if cat.level(stage) == 3 else 180
                if p >= border:
                    succ = cat.SUCCESSORS[stage][0]
                    episodes.add(succ)
                    nxt = (succ, p, 0, 0, 1)
                else:
                    bads.add(stage)
            if nxt and nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    for s in range(1, 16):
        if s not in episodes:
            rep.err(f"end_{man}.txt", f"the episode of stage {s} is never reached")
    for s in range(4, 16):
        if s not in bads:
            rep.err(f"badEnd_{man}.txt", f"the bad ending of stage {s} is never reached")
    for h in cat.BRANCH_HEADS:
        if h not in happies:
            rep.err(f"happyEnd_{man}.txt", f"the happy ending of branch {h} is never reached")


def parse(rep, name, text):
    if text is None:
        rep.err(name, "file is missing")
        return None
    try:
        return json.loads(text)
    except json.JSONDecodeError as e:
        rep.err(f"{name}: line {e.lineno} column {e.colno}", f"not valid JSON: {e.msg}")
        return None


def header_ok(rep, name, doc):
    if not isinstance(doc, list) or not doc or not isinstance(doc[0], list) or len(doc[0]) != 1 \
            or not isinstance(doc[0][0], str):
        rep.err(f"{name}: element 0", "expected a one-element title")
        return False
    return True


def check_texts(texts, monologues=None):
    """texts: file name -> file text (None when missing). Returns the list of faults."""
    rep = Report()
    docs = {n: parse(rep, n, texts.get(n)) for n in FILE_NAMES}
    pnames, scores = {}, {}
    for t in MEN:
        name = f"data_{t}.txt"
        if docs[name] is not None:
            info = check_data(rep, name, docs[name], t)
            if info:
                pnames[t], scores[t] = info["pnames"], info["scores"]
                kig = docs.get(f"kigenText_{t}.txt")
                if isinstance(kig, list) and kig and isinstance(kig[0], list) and kig[0][:1] != [info["given"]]:
                    rep.err(f"kigenText_{t}.txt: row 0", "header must start with the man's given name in kana")
    if docs["common.txt"] is not None:
        check_common(rep, docs["common.txt"], pnames)
    doc = docs["opening.txt"]
    if doc is not None and header_ok(rep, "opening.txt", doc):
        if len(doc) != 2:
            rep.err("opening.txt", "expected the title and the opening's rows")
        else:
            check_story(rep, "opening.txt: opening", doc[1], "opening")
    for t in MEN:
        check_reachable(rep, t, scores.get(t))
        name = f"kaiwa_{t}.txt"
        doc = docs[name]
        if doc is not None and header_ok(rep, name, doc):
            if len(doc) != 16:
                rep.err(name, "expected the title and 15 stages")
            else:
                for s in range(1, 16):
                    st = doc[s]
                    if not isinstance(st, list) or len(st) != 4 or not isinstance(st[0], list) \
                            or len(st[0]) != 1:
                        rep.err(f"{name}: stage {s}", "expected [[label], conversation 1, 2, 3]")
                        continue
                    for n in (1, 2, 3):
                        check_conversation(rep, f"{name}: stage {s} conversation {n}", st[n], t, s)
        for fam, count, stage_of in (("end", 15, lambda i: i), ("badEnd", 12, lambda i: i + 3),
                                     ("happyEnd", 4, lambda i: cat.BRANCH_HEADS[i - 1])):
            name = f"{fam}_{t}.txt"
            doc = docs[name]
            if doc is None or not header_ok(rep, name, doc):
                continue
            if len(doc) != count + 1:
                rep.err(name, f"expected the title and {count} stories")
                continue
            for i in range(1, count + 1):
                check_story(rep, f"{name}: story {i}", doc[i], fam, t, stage_of(i))
        name = f"prof_{t}.txt"
        doc = docs[name]
        if doc is not None and header_ok(rep, name, doc):
            if len(doc) != 16 or not all(isinstance(e, list) and len(e) == 1 for e in doc[1:]):
                rep.err(name, "expected the header and 15 one-element profiles")
            else:
                for s in range(1, 16):
                    line_ok(rep, f"{name}: element {s}", doc[s][0])
                for h in cat.BRANCH_HEADS:
                    if not doc[h] == doc[h + 1] == doc[h + 2]:
                        rep.err(name, f"stages {h} to {h + 2} must share one profile")
        for fam, header in (("kigenText", None), ("rewardcom", ["彼", "台詞１", "台詞２"])):
            name = f"{fam}_{t}.txt"
            doc = docs[name]
            if doc is None:
                continue
            if not isinstance(doc, list) or len(doc) != 16 or not is_str_tree(doc):
                rep.err(name, "expected a header row and 15 rows of strings")
                continue
            if header and doc[0] != header:
                rep.err(f"{name}: row 0", f"header must be {header}")
            if not header and (len(doc[0]) != 3 or doc[0][1:] != ["独り言1", "独り言2"]):
                rep.err(f"{name}: row 0", "header must be [given name, '独り言1', '独り言2']")
            for s in range(1, 16):
                row = doc[s]
                if len(row) != 3:
                    rep.err(f"{name}: row {s}", "expected [label, line 1, line 2]")
                    continue
                for k in (1, 2):
                    w = f"{name}: row {s} cell {k}"
                    if fam == "kigenText":
                        plain_ok(rep, w, row[k])
                    else:
                        line_ok(rep, w, row[k])
    if monologues is not None:
        check_monologues(rep, monologues)
    return rep.errors


def check_monologues(rep, text):
    name = "monologues.json"
    doc = parse(rep, name, text)
    if doc is None:
        return
    if not isinstance(doc, dict):
        rep.err(name, "expected one object of symbol name -> line")
        return
    want = monologue_names()
    for key in want:
        if key not in doc:
            rep.err(name, f"no line for {key}")
        else:
            plain_ok(rep, f"{name}: {key}", doc[key])
    for key in doc:
        if key not in want:
            rep.err(f"{name}: {key}", "not a monologue picture of the art library")



def used_symbols(texts):
    """Every art symbol and sound name that the scripts and tables of a valid set need
    to exist: backgrounds, presents, the man's face, body, wig and glasses layers, tree bars."""
    out = set()

    def portrait(man, stage, word, n, happy=False):
        if n == 0:
            return
        head = cat.word_stage(word)[1]
        look = head or 1
        out.add(f"storyIkemen_{man}_{look}_{n}")
        if not (happy and word == "MUKIRYOKU"):  # that ending shows no body
            out.add(f"storyIkemenBody_{man}_{head or stage}")
        if word == "JYOSOU":
            out.add("storyIkemenKami")
        if (word == "KU-RU" and stage == 3) or word == "DOS":
            out.add(f"megane_{2 if n == 14 else 1}")

    def tags(man, stage, cell):
        for m in TAG_RE.finditer(cell):
            if m.group(2) is not None and m.group(2) != "0":
                out.add(f"BGM{int(m.group(2))}")
            elif m.group(3) is not None:
                out.add(f"haikei_{int(m.group(3))}")
            elif m.group(4) is not None:
                out.add(f"SE{int(m.group(4))}")
            elif m.group(5) is not None:
                out.add(f"preIcon{int(m.group(5))}")
            elif m.group(6) is not None:
                portrait(man, stage, m.group(6), int(m.group(7)))

    def story(man, stage, rows, happy=False):
        for r in rows:
            if r[0] == "end":
                continue
            for cell, fmt in ((r[4], "{}"), (r[5], "{}"), (r[6], "haikei_{}")):
                if cell != "none" and cell != "BGM0":
                    out.add(fmt.format(cell))
            if man and r[7] != "none":
                m = re.match(r"([A-Z][A-Z-]*?)(\d+)$", r[7])
                portrait(man, stage, m.group(1), int(m.group(2)), happy)
            if man and r[8] != "none":
                out.add(f"preIcon{r[8]}")

    docs = {n: json.loads(texts[n]) for n in FILE_NAMES}
    story(0, 0, docs["opening.txt"][1])
    for t in MEN:
        for s in range(1, 16):
            for n in (1, 2, 3):
                for r in docs[f"kaiwa_{t}.txt"][s][n]:
                    base = 5 if s >= 4 else 4
                    for c in range(base, len(r)):
                        tags(t, s, r[c])
            story(t, s, docs[f"end_{t}.txt"][s])
        for s in range(4, 16):
            story(t, s, docs[f"badEnd_{t}.txt"][s - 3])
        for k, h in enumerate(cat.BRANCH_HEADS, 1):
            story(t, h, docs[f"happyEnd_{t}.txt"][k], happy=True)
    t5 = docs["common.txt"][5]
    for a, b in cat.EDGE_PICTURES:
        out.add(f"sen_{t5[a][b - 1]}_m")
        out.add(f"sen_{t5[a][b - 1]}_k")
    return sorted(out, key=lambda x: [int(p) if p.isdigit() else p for p in re.split(r"(\d+)", x)])

def read_dir(path):
    texts = {}
    for n in FILE_NAMES:
        p = os.path.join(path, n)
        try:
            with open(p, encoding="utf-8") as f:
                texts[n] = f.read()
        except FileNotFoundError:
            texts[n] = None
        except UnicodeDecodeError as e:
            texts[n] = None
            print(f"{n}: byte {e.start}: not UTF-8", file=sys.stderr)
    return texts


def main(argv):
    import argparse
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("textfile", nargs="?", default=os.path.join(root, "textfile"))
    ap.add_argument("--symbols", action="store_true",
                    help="after a clean check, list every art symbol and sound the files call for")
    ap.add_argument("--monologues", default=None,
                    help="monologue lines (default: assets/art/monologues.json beside the "
                         "default text files; none for another folder)")
    args = ap.parse_args(argv)
    mono_path = args.monologues
    if mono_path is None and os.path.abspath(args.textfile) == os.path.join(root, "textfile"):
        mono_path = os.path.join(root, "assets", "art", "monologues.json")
    mono = None
    if mono_path:
        try:
            with open(mono_path, encoding="utf-8") as f:
                mono = f.read()
        except FileNotFoundError:
            print(f"{mono_path}: file is missing", file=sys.stderr)
            return 1
    errors = check_texts(read_dir(args.textfile), mono)
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"{len(errors)} fault(s) in {args.textfile}", file=sys.stderr)
        return 1
    if args.symbols:
        print("\n".join(used_symbols(read_dir(args.textfile))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
