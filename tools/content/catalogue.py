"""Names the story scripts may use: sounds, pictures, speakers and portrait words.

Shared by the generator and the checker, so both agree on what exists.
"""

# Tunes the scripts may cue ("BGM" + n); 0 fades the current tune out.
TUNES = {
    1: "日常・明るい", 2: "にぎやか・コミカル", 3: "優しい・しっとり", 4: "切ない",
    5: "不穏・緊張", 6: "夜の静けさ", 7: "お出かけ・わくわく", 8: "ときめき",
    9: "ミステリアス", 10: "感動・クライマックス", 11: "ひとりぼっち", 12: "ハッピーエンド",
    13: "バッドエンド", 14: "回想",
}

# Sound effects the scripts may play ("SE" + n).
EFFECTS = {
    1: "ドアの開閉", 2: "ノック", 3: "足音", 4: "スマホの通知", 5: "電話の着信",
    6: "インターホン", 7: "ドキッ", 8: "ガーン", 9: "きらきら", 10: "雨",
    11: "雷", 12: "荷物を置く", 13: "料理の音", 14: "食器", 15: "割れる音",
    16: "転ぶ音", 17: "歓声", 18: "シャッター", 19: "風", 20: "ページをめくる",
    21: "目覚まし", 22: "電車", 23: "車のクラクション", 24: "波", 25: "花火",
    26: "鐘", 27: "パシッ", 28: "衣擦れ", 29: "ため息", 30: "鍵の音",
}

# Story backgrounds ("haikei_" + n).
BACKGROUNDS = {
    1: "リビング（昼）", 2: "リビング（夜）", 3: "キッチン", 4: "玄関", 5: "ベランダ（夜）",
    6: "彼の部屋", 7: "シェアハウス外観", 8: "私の部屋", 9: "商店街", 10: "カフェ",
    11: "公園", 12: "スーパー", 13: "駅前", 14: "オフィス街", 15: "大学キャンパス",
    16: "海辺", 17: "遊園地", 18: "水族館", 19: "夏祭り", 20: "夜景の見える丘",
    21: "屋上", 22: "図書館", 23: "病院", 24: "雨の通り", 25: "書店",
    26: "レストラン", 27: "バー", 28: "夕暮れの河川敷", 29: "イルミネーション", 30: "駅のホーム",
    31: "美容室", 32: "洗面所", 33: "夜の路地", 34: "チャペル",
}

# Present icons ("preIcon" + n).
PRESENTS = {
    1: "手作りパン", 2: "花束", 3: "マグカップ", 4: "ネックレス", 5: "手紙",
    6: "ぬいぐるみ", 7: "合鍵", 8: "指輪", 9: "マフラー", 10: "映画のチケット",
    11: "お守り", 12: "写真", 13: "ケーキ", 14: "香水", 15: "本",
    16: "髪飾り", 17: "万年筆", 18: "キーホルダー", 19: "星の砂",
}

# Portrait expressions ("storyIkemen_" + type + "_" + look + "_" + n); 0 hides the man.
FACES = {
    1: "普通", 2: "笑顔", 3: "満面の笑み", 4: "照れ", 5: "驚き", 6: "悲しい",
    7: "むっとする", 8: "困惑", 9: "考え込む", 10: "真剣", 11: "いたずらっぽい",
    12: "目をそらす", 13: "泣きそう", 14: "素顔（眼鏡を外す）・とろける笑顔",
}

# Speaker codes of the story players and the plate each shows.
SIDE_SPEAKERS = {
    "zy": "住人", "ay": "警備員", "by": "美容師", "cy": "女性", "dy": "店員",
    "ey": "男友達", "fy": "スーツの男", "gy": "？？？", "hy": "ナンパ男", "iy": "母親",
    "jy": "子供", "ky": "ナンパ男１", "ly": "ナンパ男２", "ny": "配達員", "my": "オバケ",
    "oy": "シイナ母",
}
MAIN_SPEAKERS = ("sh", "ch_m", "ch_n", "nr")
SPEAKERS = MAIN_SPEAKERS + tuple(SIDE_SPEAKERS)
OPENING_SPEAKERS = ("sh", "ch_m", "ch_n", "zy", "nr")
OVERRIDES = ("<nr>", "<ch_m>", "<ch_n>", "<sh>")

# Portrait words by man type: the root word (stages 1 to 3), then one per branch head.
WORDS = {
    1: ("PYUA", {4: "JYOSOU", 7: "AMAENBO", 10: "WANKO", 13: "YANDERE"}),
    2: ("SEIJITSU", {4: "WAIRUDO", 7: "ORESAMA", 10: "HETARE", 13: "SINSI"}),
    3: ("KU-RU", {4: "KAMOKU", 7: "MUKIRYOKU", 10: "TUNDERE", 13: "DOS"}),
    4: ("MISUTERIASU", {4: "NARUSISUTO", 7: "CTUNIBYOU", 10: "KOAKUMA", 13: "HUSIGI"}),
}
ALL_WORDS = tuple(w for t in sorted(WORDS) for w in (WORDS[t][0], *WORDS[t][1].values()))

# The personality tree: successors of each stage, first on the left.
SUCCESSORS = {1: (2, 3), 2: (4, 7), 3: (10, 13), 4: (5, 0), 5: (6, 0), 7: (8, 0),
              8: (9, 0), 10: (11, 0), 11: (12, 0), 13: (14, 0), 14: (15, 0),
              6: (0, 0), 9: (0, 0), 12: (0, 0), 15: (0, 0)}
FINAL_STAGES = (6, 9, 12, 15)
BRANCH_HEADS = (4, 7, 10, 13)

# Hearts before conversations 1, 2 and 3 of a stage.
THRESHOLDS = {1: (50, 55, 60), 2: (65, 75, 80), 3: (65, 75, 80)}
for _h in BRANCH_HEADS:
    THRESHOLDS[_h] = (90, 100, 100)
    THRESHOLDS[_h + 1] = (120, 140, 160)
    THRESHOLDS[_h + 2] = (180, 210, 250)

# Tree-bar picture numbers ("sen_" + n + "_m" / "_k"): 1 and 2 the two edges out of
# stage 1, 3 and 4 the outer and inner diagonals from level 2 to 3, 5 a straight edge.
EDGE_PICTURES = {(1, 2): 1, (1, 3): 2, (2, 4): 3, (2, 7): 4, (3, 10): 3, (3, 13): 4}
for _h in BRANCH_HEADS:
    EDGE_PICTURES[(_h, _h + 1)] = 5
    EDGE_PICTURES[(_h + 1, _h + 2)] = 5
EDGE_PICTURE_RANGE = range(1, 6)


def branch_head(stage):
    """The branch head of a stage at level 3 or deeper, else the stage itself."""
    if stage < 4:
        return stage
    return 4 + (stage - 4) // 3 * 3


def level(stage):
    if stage == 1:
        return 1
    if stage < 4:
        return 2
    return 3 + (stage - 4) % 3


def word_for(man, stage):
    root, branches = WORDS[man]
    return root if stage < 4 else branches[branch_head(stage)]


def word_stage(word):
    """(man type, branch head or 0 for a root word) of a portrait word."""
    for man, (root, branches) in WORDS.items():
        if word == root:
            return man, 0
        for head, w in branches.items():
            if w == word:
                return man, head
    return None


def episode_no(man, stage):
    return (man - 1) * 15 + stage


def bad_no(man, stage):
    return (man - 1) * 12 + stage - 3


def happy_no(man, head):
    return (man - 1) * 4 + BRANCH_HEADS.index(head) + 1
