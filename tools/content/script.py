"""A small notation for the story scripts and the builders that turn it into rows.

One line of notation is one row of a story:

    SPEAKER[FACE]: text [tag tag ...] [more tags]

SPEAKER is N (narration), H (the heroine), M (the man: his family name up to
stage 3, his given name after), Mm / Mn (the man under his family / given name),
or a two-letter side-character code such as zy. FACE is an optional expression
number of the man's portrait, set as the row appears. Tags in square brackets:
vib, small, big, fade, zoom, SE<n>, BGM<n> (BGM0 fades the tune out), ST<n>
(background), PRE<n> (present), f<n> (face only; f0 hides the man).

In a conversation "? answer | answer [| answer]" is the choice, and a prefix
"1>" / "2>" (stages 1 to 3) or "g>" / "o>" / "b>" (great, good and bad answers
from stage 4) puts a row on the branch of that answer.
"""

import re

import catalogue as cat

LINE_RE = re.compile(r"^(?:(?P<br>[123gob])>\s*)?(?P<spk>N|H|Mm|Mn|M|[a-z]y)(?P<face>\d+)?:\s*(?P<body>.*)$")
SELECT_RE = re.compile(r"^\?\s*(?P<body>.*)$")
TAGS_RE = re.compile(r"\s*\[([^\[\]]*)\]\s*$")
SIMPLE_TAGS = ("vib", "small", "big", "fade", "zoom")


class NotationError(Exception):
    pass


class Line:
    __slots__ = ("spk", "face", "text", "tags", "answers")

    def __init__(self, spk, face, text, tags, answers=None):
        self.spk, self.face, self.text, self.tags, self.answers = spk, face, text, tags, answers


def split_tags(body, where):
    tags = {}
    while True:
        m = TAGS_RE.search(body)
        if not m:
            break
        for tok in m.group(1).split():
            if tok in SIMPLE_TAGS:
                key, val = tok, True
            else:
                tm = re.match(r"^(SE|BGM|ST|PRE|f)(\d+)$", tok)
                if not tm:
                    raise NotationError(f"{where}: unknown tag {tok!r}")
                key, val = tm.group(1), int(tm.group(2))
            if key in tags:
                raise NotationError(f"{where}: tag {key} twice on one row")
            tags[key] = val
        body = body[:m.start()]
    return body.strip(), tags


def parse_block(block, where):
    """Notation text -> (rows before the choice, the choice or None, {branch: rows})."""
    pre, select, branches = [], None, {}
    for no, raw in enumerate(block.strip("\n").splitlines(), 1):
        s = raw.strip()
        if not s or s.startswith("#"):
            continue
        w = f"{where} line {no}"
        m = SELECT_RE.match(s)
        if m:
            if select is not None:
                raise NotationError(f"{w}: a second choice")
            body, tags = split_tags(m.group("body"), w)
            answers = [a.strip() for a in body.split("|")]
            if any(not a for a in answers):
                raise NotationError(f"{w}: empty answer")
            select = Line("sh", None, "", tags, answers)
            continue
        m = LINE_RE.match(s)
        if not m:
            raise NotationError(f"{w}: cannot read {s!r}")
        text, tags = split_tags(m.group("body"), w)
        if not text:
            raise NotationError(f"{w}: a row without text")
        face = int(m.group("face")) if m.group("face") else tags.pop("f", None)
        line = Line(m.group("spk"), face, text, tags)
        if m.group("br"):
            if select is None:
                raise NotationError(f"{w}: a branch row before the choice")
            branches.setdefault(m.group("br"), []).append(line)
        else:
            if select is not None:
                raise NotationError(f"{w}: a shared row after the choice")
            pre.append(line)
    return pre, select, branches


def speaker_code(spk, stage):
    if spk == "N":
        return "nr"
    if spk == "H":
        return "sh"
    if spk == "M":
        return "ch_m" if stage < 4 else "ch_n"
    if spk == "Mm":
        return "ch_m"
    if spk == "Mn":
        return "ch_n"
    if spk in cat.SIDE_SPEAKERS:
        return spk
    raise NotationError(f"unknown speaker {spk!r}")


class FaceTrack:
    """Emits a portrait change only where the face on screen changes."""

    def __init__(self, word):
        self.word, self.face, self.faded = word, 0, False

    def copy(self):
        f = FaceTrack(self.word)
        f.face, f.faded = self.face, self.faded
        return f

    def step(self, line):
        want = line.face
        if want is None and line.spk in ("M", "Mm", "Mn") and (self.face == 0 or self.faded):
            want = 1
        out = None
        if want is not None and (want != self.face or self.faded):
            out = want
        elif self.faded and want is None:
            out = 0
        if out is not None:
            self.face = out
        self.faded = bool(line.tags.get("fade"))
        return out


def conv_tags(line, face, word):
    t = line.tags
    out = ""
    for k in ("vib", "small", "big", "fade"):
        if t.get(k):
            out += f"<{k}>"
    if t.get("zoom"):
        out += "<kakudai>"
    if "BGM" in t:
        out += f"<BGM{t['BGM']}B>"
    if "ST" in t:
        out += f"<ST{t['ST']}H>"
    if "SE" in t:
        out += f"<SE{t['SE']}S>"
    if face is not None:
        out += f"<{word}{face}C>"
    if "PRE" in t:
        out += f"<PRE{t['PRE']}P>"
    return out or "none"


OVERRIDABLE = {"nr": "<nr>", "ch_m": "<ch_m>", "ch_n": "<ch_n>", "sh": "<sh>"}


def build_conversation(pre, select, branches, man, stage, order, where):
    """Rows of one conversation. order: the branch keys in answer order."""
    three = stage >= 4
    n_ans = 3 if three else 2
    if select is None or len(select.answers) != n_ans:
        raise NotationError(f"{where}: needs a choice of {n_ans} answers")
    if not pre:
        raise NotationError(f"{where}: needs rows before the choice")
    for key in order:
        if not branches.get(key):
            raise NotationError(f"{where}: answer {key} has no rows")
    word = cat.word_for(man, stage)
    width = 8 if three else 6
    tag0 = 5 if three else 4
    rows = []
    faces = FaceTrack(word)
    for i, line in enumerate(pre):
        row = ["start" if i == 0 else "middle", speaker_code(line.spk, stage), line.text]
        row += ["none"] * (n_ans - 1)
        row.append(conv_tags(line, faces.step(line), word))
        row += ["none"] * (n_ans - 1)
        rows.append(row)
    srow = ["select", "sh"] + list(select.answers)
    srow.append(conv_tags(select, None, word))
    srow += ["none"] * (n_ans - 1)
    rows.append(srow)
    tracks = [faces.copy() for _ in order]
    longest = max(len(branches[k]) for k in order)
    for j in range(longest):
        cells_t, cells_g, codes = [], [], []
        for b, key in enumerate(order):
            br = branches[key]
            if j < len(br):
                line = br[j]
                codes.append(speaker_code(line.spk, stage))
                cells_t.append(line.text)
                cells_g.append(conv_tags(line, tracks[b].step(line), word))
            else:
                codes.append(None)
                cells_t.append("end")
                cells_g.append("none")
        present = [c for c in codes if c]
        sides = {c for c in present if c not in OVERRIDABLE}
        if len(sides) > 1:
            raise NotationError(f"{where}: two side characters share row {j + 1} after the choice")
        if sides:
            main = sides.pop()
        else:
            counts = {}
            for c in present:
                counts[c] = counts.get(c, 0) + 1
            main = max(present, key=lambda c: (counts[c], -present.index(c)))
        for b, c in enumerate(codes):
            if c and c != main:
                if c not in OVERRIDABLE:
                    raise NotationError(f"{where}: side character on row {j + 1} cannot be overridden")
                cells_t[b] = OVERRIDABLE[c] + cells_t[b]
        kind = "end" if j == longest - 1 else "middle"
        rows.append([kind, main] + cells_t + cells_g)
    for r in rows:
        assert len(r) == width, (where, r)
    return rows


def build_story(lines, man, stage, kind, where):
    """Rows of the opening (kind 'opening') or of an episode or ending."""
    rows = []
    word = cat.word_for(man, stage) if man else None
    faces = FaceTrack(word) if man else None
    for i, line in enumerate(lines):
        t = line.tags
        tags = "".join(f"<{k}>" for k in ("vib", "small", "big", "fade") if t.get(k))
        if t.get("zoom"):
            tags += "<kakudai>"
        row = ["start" if i == 0 else "middle", speaker_code(line.spk, stage or 1), line.text,
               tags or "none",
               f"SE{t['SE']}" if "SE" in t else "none",
               f"BGM{t['BGM']}" if "BGM" in t else "none",
               str(t["ST"]) if "ST" in t else "none"]
        if kind == "opening":
            if faces is None and (line.face is not None or "PRE" in t or t.get("fade") or t.get("zoom")):
                raise NotationError(f"{where}: the opening shows no portrait, present, fade or zoom")
            row.append("none")
        else:
            face = faces.step(line)
            row.append(f"{word}{face}" if face is not None else "none")
            row.append(str(t["PRE"]) if "PRE" in t else "none")
        rows.append(row)
    width = 8 if kind == "opening" else 9
    rows.append(["end"] + ["none"] * (width - 1))
    return rows


def parse_story(block, where):
    pre, select, branches = parse_block(block, where)
    if select is not None or branches:
        raise NotationError(f"{where}: a story has no choice")
    return pre
