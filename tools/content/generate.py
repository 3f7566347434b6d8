#!/usr/bin/env python3
"""Writes the game's 34 data files and the monologue lines from the content modules.

    python3 tools/content/generate.py [--out DIR]

Without --out the files go to the repository's textfile/ and
assets/art/monologues.json; with --out DIR both go into DIR. The output depends on
nothing but the content modules: the same sources give the same bytes. Everything is
checked before anything is written; a fault stops the run with a message on stderr.
"""

import argparse
import importlib
import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, HERE)

import banks  # noqa: E402
import catalogue as cat  # noqa: E402
import check  # noqa: E402
import opening  # noqa: E402
import script  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
PERMS = [(0, 1, 2), (0, 2, 1), (1, 0, 2), (1, 2, 0), (2, 0, 1), (2, 1, 0)]
QUALITY_SCORE = {"g": 2, "o": 1, "b": 0}


class ContentError(Exception):
    pass


def dump(value):
    """JSON text with every row of plain strings on one line."""
    import json

    def fmt(v):
        if isinstance(v, list) and all(isinstance(x, str) for x in v):
            return json.dumps(v, ensure_ascii=False, separators=(",", ":"))
        if isinstance(v, list):
            return "[\n" + ",\n".join(fmt(x) for x in v) + "\n]"
        raise ContentError(f"unexpected value {v!r}")
    return fmt(value) + "\n"


def rng(*key):
    return random.Random("/".join(str(k) for k in key))


class Closers:
    """Hands out closing narration by answer quality, never the same line twice in
    a row for one man, cycling through a shuffled bank."""

    def __init__(self, man):
        self.man, self.pools = man, {}

    def route(self, head):
        """Starts the lines of one route afresh: a route never repeats a line."""
        for q, lines in banks.CLOSERS.items():
            lines = list(lines)
            rng("closers", self.man, head, q).shuffle(lines)
            self.pools[q] = [lines, 0]

    def take(self, q):
        pool = self.pools[q]
        line = pool[0][pool[1] % len(pool[0])]
        pool[1] += 1
        return line


def score_order(man, stage, n):
    """Answer positions of the great, good and bad answers of a conversation."""
    idx = (stage - 1) * 3 + n
    r = rng("order", man)
    perms = []
    for s in range(4, 16):
        trio = list(range(6))
        r.shuffle(trio)
        perms.extend(trio[:3])
    return PERMS[perms[idx - 10]]


def build_man(m, closers):
    man = m.TYPE
    files = {}
    scores = [["0", "選択肢１", "選択肢２", "選択肢３"]]
    kaiwa = [[f"{m.WORD}男子の会話"]]
    for stage in range(1, 16):
        if stage in (1, 4, 7, 10, 13):
            closers.route(stage)
        st = [[f"{m.WORD}{stage}"]]
        for n in (1, 2, 3):
            where = f"man {man} conversation {stage}-{n}"
            block = m.CONVERSATIONS.get((stage, n))
            if block is None:
                raise ContentError(f"{where}: missing")
            pre, select, branches = script.parse_block(block, where)
            idx = (stage - 1) * 3 + n
            if stage < 4:
                order = ["1", "2"]
                scores.append([str(idx), "1", "2", "0"])
                tail = {"1": "p", "2": "p"}
            else:
                pos = score_order(man, stage, n)  # pos[q] = answer slot of quality q
                order = [None] * 3
                for q, slot in zip("gob", pos):
                    order[slot] = q
                if select is None or len(select.answers) != 3:
                    raise ContentError(f"{where}: needs three answers, great | good | bad")
                by_q = dict(zip("gob", select.answers))
                select.answers = [by_q[q] for q in order]
                scores.append([str(idx)] + [str(QUALITY_SCORE[q]) for q in order])
                tail = {q: q for q in "gob"}
            for key in order:
                br = branches.get(key, [])
                if not br:
                    raise ContentError(f"{where}: answer {key} has no rows")
                if br[-1].spk != "N" and len(br) < 3:
                    br.append(script.Line("N", None, closers.take(tail[key]), {}))
            st.append(script.build_conversation(pre, select, branches, man, stage, order, where))
        kaiwa.append(st)
    files[f"kaiwa_{man}.txt"] = kaiwa

    def stories(table, stages, fam):
        out = [[f"{m.WORD}男子の{fam}"]]
        for s in stages:
            where = f"man {man} {fam} {s}"
            block = table.get(s)
            if block is None:
                raise ContentError(f"{where}: missing")
            out.append(script.build_story(script.parse_story(block, where), man, s, fam, where))
        return out

    files[f"end_{man}.txt"] = stories(m.EPISODES, range(1, 16), "エピソード")
    files[f"happyEnd_{man}.txt"] = stories(m.HAPPY, cat.BRANCH_HEADS, "ハッピーエンド")
    files[f"badEnd_{man}.txt"] = stories(m.BAD, range(4, 16), "バッドエンド")

    pname = {s: m.NAMES[cat.branch_head(s)] for s in range(1, 16)}
    files[f"data_{man}.txt"] = [
        [f"{m.WORD}男子データ"], [m.KANJI[0]], [m.KANJI[1]], [m.KANA[0]], [m.KANA[1]],
        [m.DESCRIPTION],
        [["彼の性格名前"]] + [[pname[s]] for s in range(1, 16)],
        scores,
        [["0", "0", "0", "0"]] + [[str(s)] + [str(x) for x in cat.THRESHOLDS[s]] for s in range(1, 16)],
    ]
    files[f"prof_{man}.txt"] = [[m.WORD]] + [[m.PROFILES[cat.branch_head(s)]] for s in range(1, 16)]
    files[f"kigenText_{man}.txt"] = [[m.KANA[1], "独り言1", "独り言2"]] + [
        [f"{m.WORD}{s}", *m.MOOD[s]] for s in range(1, 16)]
    files[f"rewardcom_{man}.txt"] = [["彼", "台詞１", "台詞２"]] + [
        [f"{m.WORD}{s}", *m.REWARD[s]] for s in range(1, 16)]
    mono = {}
    for s in range(1, 16):
        lines = [x.strip() for x in m.MONOLOGUES[s].strip().split("\n") if x.strip()]
        if len(lines) != 8:
            raise ContentError(f"man {man} stage {s}: needs 8 monologues, has {len(lines)}")
        for k, line in enumerate(lines, 1):
            mono[f"hitorigoto_{man}_{s}_{k}"] = line
    titles = {"ep": m.EPISODE_TITLES, "bad": m.BAD_TITLES, "happy": m.HAPPY_TITLES}
    return files, mono, pname, titles


def common(pnames, titles):
    head = ["0", "なし", "EDタイトル"]
    t1 = [head] + [[str(cat.episode_no(t, s)), pnames[t][s], titles[t]["ep"][s]]
                   for t in (1, 2, 3, 4) for s in range(1, 16)]
    t2 = [head] + [[str(cat.bad_no(t, s)), pnames[t][s], titles[t]["bad"][s]]
                   for t in (1, 2, 3, 4) for s in range(4, 16)]
    t3 = [head] + [[str(cat.happy_no(t, h)), pnames[t][h], titles[t]["happy"][h]]
                   for t in (1, 2, 3, 4) for h in cat.BRANCH_HEADS]
    t4 = [["タイプ別エピソード番号"]] + [[str(cat.episode_no(t, s)) for s in range(1, 16)]
                                  for t in (1, 2, 3, 4)]
    t5 = [["ツリーのバー画像"]]
    for a in range(1, 16):
        t5.append([str(cat.EDGE_PICTURES.get((a, b), 0)) for b in range(1, 16)])
    t6 = [["進化先"]] + [[str(x) for x in cat.SUCCESSORS[s]] for s in range(1, 16)]
    t7 = [["独り言の番号"], [str(k) for k in range(1, 9)]]
    t8 = [["部屋の背景"], [["0"]] + [["1"] * 16 for _ in range(4)]]
    t9 = [["吹き出しの間隔（秒）"], ["0"] + [str(x) for x in banks.BUBBLE_SECONDS]]
    t10 = [["機嫌レベルの上限"], [str(x) for x in banks.MOOD_POINTS]]
    t11 = [["機嫌が下がるフレーム数"], ["0"] + [str(x) for x in banks.MOOD_DRAIN_FRAMES]]
    return [["基本共通データ"], t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11]


def window_lines(text):
    """Lines a text takes in the story window: 21 characters a line, the heroine's
    names at their longest of five kana, a break at every at sign."""
    import math
    import re
    text = re.sub(r"<[^>]*>", "", text).replace("AAAAA", "ナナナナナ").replace("BBBBB", "ナナナナナ")
    return sum(max(1, math.ceil(len(part) / 21)) for part in re.split("[@＠]", text))


def lint(files, mono):
    """Content rules of our own: lengths that fit the screens, no repeated lines."""
    faults = []
    seen = {}  # line -> (file, stage, conversation, route); route 0 is on every route
    for name, doc in files.items():
        if not name.startswith("kaiwa_"):
            continue
        for s in range(1, 16):
            for n in (1, 2, 3):
                rows = doc[s][n]
                sel = next(r for r in rows if r[0] == "select")
                for a in sel[2:2 + (3 if s >= 4 else 2)]:
                    for part in a.split("@"):
                        if len(part) > 9:
                            faults.append(f"{name}: stage {s} conversation {n}: answer part "
                                          f"{part!r} is longer than 9 characters")
                for r in rows:
                    for c in r[2:2 + (3 if s >= 4 else 2)]:
                        if c in ("none", "end") or r[0] == "select":
                            continue
                        if window_lines(c) > 3:
                            faults.append(f"{name}: stage {s} conversation {n}: more than three "
                                          f"lines in the text window: {c!r}")
                        key = c.split(">", 1)[-1] if c.startswith("<") else c
                        route = cat.branch_head(s) if s >= 4 else 0
                        for other in seen.get(key, ()):
                            if other[:3] != (name, s, n) and other[0] == name and \
                                    (0 in (route, other[3]) or route == other[3]) and len(key) > 12:
                                faults.append(f"{name}: stage {s} conversation {n}: line also used "
                                              f"on the same route at stage {other[1]}: {key!r}")
                        seen.setdefault(key, []).append((name, s, n, route))
    for name, doc in files.items():
        if name.split("_")[0] in ("end", "badEnd", "happyEnd"):
            for i, rows in enumerate(doc[1:], 1):
                for r in rows:
                    if r[2] != "none" and window_lines(r[2]) > 3:
                        faults.append(f"{name}: story {i}: more than three lines in the text "
                                      f"window: {r[2]!r}")
    for key, line in mono.items():
        if len(line) > 20:
            faults.append(f"monologues.json: {key}: longer than 20 characters")
    return faults


def generate():
    files, mono, pnames, titles = {}, {}, {}, {}
    for t in (1, 2, 3, 4):
        m = importlib.import_module(f"men.man{t}")
        if m.TYPE != t:
            raise ContentError(f"men/man{t}.py declares type {m.TYPE}")
        f, mo, pn, ti = build_man(m, Closers(t))
        files.update(f)
        mono.update(mo)
        pnames[t], titles[t] = pn, ti
    files["common.txt"] = common(pnames, titles)
    files["opening.txt"] = [["オープニング"], script.build_story(
        script.parse_story(opening.OPENING, "opening"), 0, 0, "opening", "opening")]
    texts = {name: dump(doc) for name, doc in files.items()}
    import json
    mono_text = json.dumps({k: mono[k] for k in check.monologue_names() if k in mono},
                           ensure_ascii=False, indent=1) + "\n"
    return texts, mono_text, lint(files, mono)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", help="write everything into this folder instead of the repository")
    args = ap.parse_args(argv)
    t0 = time.perf_counter()
    try:
        texts, mono_text, faults = generate()
    except (ContentError, script.NotationError) as e:
        print(f"generate.py: {e}", file=sys.stderr)
        return 1
    faults += check.check_texts(texts, mono_text)
    if faults:
        for f in faults:
            print(f, file=sys.stderr)
        print("generate.py: nothing written", file=sys.stderr)
        return 1
    if args.out:
        text_dir, mono_path = args.out, os.path.join(args.out, "monologues.json")
    else:
        text_dir = os.path.join(ROOT, "textfile")
        mono_path = os.path.join(ROOT, "assets", "art", "monologues.json")
    os.makedirs(text_dir, exist_ok=True)
    os.makedirs(os.path.dirname(mono_path), exist_ok=True)
    for name in check.FILE_NAMES:
        with open(os.path.join(text_dir, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(texts[name])
    with open(mono_path, "w", encoding="utf-8", newline="\n") as f:
        f.write(mono_text)
    if os.environ.get("CONTENT_TIMING"):
        print(f"generated in {time.perf_counter() - t0:.2f} s", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
