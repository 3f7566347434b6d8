#!/usr/bin/env python3
"""Breaks good data files in one place at a time and expects the checker to say so.

    python3 tools/content/test_check.py TEXTFILE_DIR MONOLOGUES_JSON
"""

import copy
import json
import os
import sys
import unittest

sys.dont_write_bytecode = True  # leave no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check  # noqa: E402

TEXTFILE, MONOLOGUES = None, None


def conv_row(doc, stage, n, i):
    return doc[stage][n][i]


def first_select(rows):
    return next(i for i, r in enumerate(rows) if r[0] == "select")


def set_cell(path, value):
    def mutate(doc):
        node = doc
        for k in path[:-1]:
            node = node[k]
        node[path[-1]] = value
    return mutate


def append_cell(path, text):
    def mutate(doc):
        node = doc
        for k in path[:-1]:
            node = node[k]
        node[path[-1]] = (node[path[-1]] if node[path[-1]] != "none" else "") + text
    return mutate


def drop_last_row(doc):
    doc[1].pop()


def second_select(doc):
    doc[1][1][1][0] = "select"


def end_branch_one(doc):
    rows = doc[1][1]
    rows[first_select(rows) + 1][2] = "end"


def repeat_tune(doc):
    rows = doc[1]
    tune = next(r[5] for r in rows if r[5] != "none")
    later = next(i for i, r in enumerate(rows) if r[5] == tune) + 1
    rows[later][5] = tune


def override_in_answer(doc):
    rows = doc[1][1]
    rows[first_select(rows)][2] = "<sh>" + rows[first_select(rows)][2]


# (file, mutation, text the checker must report)
CASES = [
    ("kaiwa_1.txt", append_cell([1, 1, 0, 4], "<SE31S>"), "not in the sound catalogue"),
    ("kaiwa_1.txt", append_cell([1, 1, 0, 4], "<ST35H>"), "does not exist"),
    ("kaiwa_1.txt", append_cell([1, 1, 0, 4], "<wink>"), "unknown text in tag cell"),
    ("kaiwa_1.txt", set_cell([1, 1, 1, 4], "<SEIJITSU2C>"), "does not belong to man 1"),
    ("kaiwa_1.txt", set_cell([4, 1, 1, 2], "none"), "stands as a line"),
    ("kaiwa_1.txt", set_cell([4, 1, 1, 2], "二行目\nの台詞"), "raw line feed"),
    ("kaiwa_1.txt", second_select, "exactly one select row"),
    ("kaiwa_1.txt", end_branch_one, "answer 1 has no line after the choice"),
    ("kaiwa_1.txt", override_in_answer, "speaker override <sh> where it is shown as text"),
    ("kaiwa_1.txt", set_cell([1, 1, 0, 4], "none"), "sets no background"),
    ("end_1.txt", repeat_tune, "names the tune already playing"),
    ("end_1.txt", drop_last_row, "closing marker"),
    ("end_1.txt", set_cell([1, 1, 7], "PYUA20"), "has no face picture"),
    ("opening.txt", set_cell([1, 1, 1], "ey"), "cannot be shown here"),
    ("opening.txt", set_cell([1, 1, 3], "<fade>"), "not understood here"),
    ("prof_1.txt", set_cell([1, 0], "タブ\tあり"), "raw tab"),
    ("data_1.txt", set_cell([7, 2], ["2", "1", "0", "0"]), "counts for neither side"),
    ("data_1.txt", set_cell([7, 12], ["12", "2", "2", "0"]), "score 0, 1 and 2"),
    ("data_1.txt", set_cell([8, 4], ["4", "90", "100", "110"]), "heart thresholds"),
    ("common.txt", set_cell([10, 1], ["10", "25", "25", "70", "100", "138"]), "must rise"),
    ("common.txt", set_cell([9, 1], ["0", "10", "8", "6", "4", "3"]), "expected 7 cells"),
    ("common.txt", set_cell([11, 1], ["0", "9", "5760", "7200", "8640", "11520", "14400"]),
     "more than one point a frame"),
    ("common.txt", set_cell([6, 2], ["7", "4"]), "successors must be"),
    ("kigenText_1.txt", set_cell([3, 1], "こんにちは@BBBBB"), "shown as it stands"),
    ("monologues.json", set_cell(["hitorigoto_2_7_3"], "end"), "empty or reserved"),
]


class CheckerFindsFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.texts = check.read_dir(TEXTFILE)
        with open(MONOLOGUES, encoding="utf-8") as f:
            cls.mono = f.read()

    def test_good_files_pass(self):
        self.assertEqual(check.check_texts(self.texts, self.mono), [])

    def test_each_fault_is_reported(self):
        for name, mutate, expected in CASES:
            with self.subTest(file=name, expected=expected):
                texts, mono = dict(self.texts), self.mono
                doc = json.loads(mono if name == "monologues.json" else texts[name])
                doc = copy.deepcopy(doc)
                mutate(doc)
                broken = json.dumps(doc, ensure_ascii=False)
                if name == "monologues.json":
                    mono = broken
                else:
                    texts[name] = broken
                errors = check.check_texts(texts, mono)
                self.assertTrue(any(expected in e for e in errors),
                                f"no fault mentioning {expected!r}; got {errors[:5]}")
                self.assertTrue(all(e.startswith(name) for e in errors
                                    if expected in e), errors[:5])

    def test_bad_json_names_the_place(self):
        texts = dict(self.texts)
        texts["rewardcom_3.txt"] = texts["rewardcom_3.txt"].replace("]", "", 1)
        errors = check.check_texts(texts, self.mono)
        self.assertTrue(any(e.startswith("rewardcom_3.txt: line ") for e in errors), errors)


if __name__ == "__main__":
    TEXTFILE, MONOLOGUES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
