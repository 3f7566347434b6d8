#!/usr/bin/env python3
"""Writes the small but complete data-file set under textfile/ that the core tests read.

Shapes follow the real files; the values are chosen so that tests can tell cells apart
(titles carry their row numbers, thresholds are the real ones, the man's names carry his type).
Line ends vary on purpose: common.txt uses CR LF with blank lines around, data_2.txt starts
with a byte-order mark, the rest use LF.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "textfile")
SUCCESSORS = {1: (2, 3), 2: (4, 7), 3: (10, 13), 4: (5, 0), 5: (6, 0), 7: (8, 0), 8: (9, 0),
              10: (11, 0), 11: (12, 0), 13: (14, 0), 14: (15, 0)}
THRESHOLDS = {1: (50, 55, 60), 2: (65, 75, 80), 3: (65, 75, 80)}
for s in (4, 7, 10, 13):
    THRESHOLDS[s] = (90, 100, 100)
for s in (5, 8, 11, 14):
    THRESHOLDS[s] = (120, 140, 160)
for s in (6, 9, 12, 15):
    THRESHOLDS[s] = (180, 210, 250)


def s(v):
    return str(v)


def titles(n):
    return [["0", "なし", "EDタイトル"]] + [[s(i), "性格%d" % i, "タイトル%d" % i] for i in range(1, n + 1)]


def common():
    bars = [["0"]] + [[s(f * 100 + t) for t in range(1, 16)] for f in range(1, 16)]
    return [
        ["基本共通データ"],
        titles(60),
        titles(48),
        titles(16),
        [["0"]] + [[s((t - 1) * 15 + st) for st in range(1, 16)] for t in range(1, 5)],
        bars,
        [["0", "0"]] + [[s(a) for a in SUCCESSORS.get(st, (0, 0))] for st in range(1, 16)],
        [["0"], ["1", "2", "3"]],
        [["0"], [["1", "2"], ["3", "4"]]],
        [["0"], ["0", "20", "16", "12", "10", "8", "6"]],
        [["0"], ["10", "30", "60", "90", "120", "138"]],
        [["0"], ["0", "480", "600", "720", "960", "1200", "1440"]],
    ]


def scores(t):
    rows = [["0", "選択肢１", "選択肢２", "選択肢３"]]
    for i in range(1, 46):
        if i <= 9:
            rows.append([s(i), "1", "2", "0"])
        else:
            k = (i + t) % 3
            rows.append([s(i)] + [s((k + j) % 3) for j in range(3)])
    return rows


def data(t):
    return [
        ["タイプ%d" % t],
        ["姓%d" % t],
        ["名%d" % t],
        ["せい%d" % t],
        ["めい%d" % t],
        ["説明%d@二行目＠続き" % t],
        [["彼の性格名前"]] + [["性格%d_%d" % (t, st)] for st in range(1, 16)],
        scores(t),
        [["0", "0", "0", "0"]] + [[s(st)] + [s(v) for v in THRESHOLDS[st]] for st in range(1, 16)],
    ]


def rows(label):
    return [["0", "1", label + "の一行目"], ["0", "2", "AAAAAとBBBBB@二行"]]


def kaiwa(t):
    out = [["会話%d" % t]]
    for st in range(1, 16):
        out.append([["見出し%d_%d" % (t, st)]] + [rows("会話%d_%d_%d" % (t, st, n)) for n in range(1, 4)])
    return out


def files():
    yield "common.txt", common()
    yield "opening.txt", [["オープニング"], rows("オープニング")]
    for t in range(1, 5):
        yield "data_%d.txt" % t, data(t)
        yield "kaiwa_%d.txt" % t, kaiwa(t)
        yield "prof_%d.txt" % t, [["タイプ%d" % t]] + [["プロフ%d_%d@改行＠改行" % (t, st)] for st in range(1, 16)]
        yield "end_%d.txt" % t, [["エピソード"]] + [rows("エピソード%d_%d" % (t, st)) for st in range(1, 16)]
        yield "happyEnd_%d.txt" % t, [["ハッピー"]] + [rows("ハッピー%d_%d" % (t, k)) for k in range(1, 5)]
        yield "badEnd_%d.txt" % t, [["バッド"]] + [rows("バッド%d_%d" % (t, st)) for st in range(4, 16)]
        yield "rewardcom_%d.txt" % t, [["彼", "台詞１", "台詞２"]] + [
            ["ラベル%d" % st, "AAAAA@BBBBB", "ごほうび%d_%d" % (t, st)] for st in range(1, 16)]
        yield "kigenText_%d.txt" % t, [["めい%d" % t, "独り言1", "独り言2"]] + [
            ["ラベル%d" % st, "機嫌%d_%d_1" % (t, st), "機嫌%d_%d_2" % (t, st)] for st in range(1, 16)]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, value in files():
        text = json.dumps(value, ensure_ascii=False, indent=1)
        raw = text.encode("utf-8")
        if name == "common.txt":
            raw = b"\r\n  \r\n" + text.replace("\n", "\r\n").encode("utf-8") + b"\r\n\r\n"
        elif name == "data_2.txt":
            raw = b"\xef\xbb\xbf" + raw
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(raw)


if __name__ == "__main__":
    main()
