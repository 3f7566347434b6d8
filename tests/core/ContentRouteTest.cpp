// Walks the shipped data files through the table lookups: every conversation of every man
// resolves with one choice and terminating branches, every episode, ending and title is there,
// and every bad and happy ending can be reached by some sequence of answers.
#include <set>

#include "SpineFixture.h"
#include "core/Tables.h"

namespace {

using Json = Tables::Json;

std::string kind(const Json& row) { return Tables::toText(Tables::at(row, 0)); }

// A story of the ending player: rows of 9 cells ending with an "end" marker.
void expectStory(const Json& rows, const std::string& what) {
  ASSERT_TRUE(rows.is_array() && rows.size() >= 2) << what;
  for (const Json& row : rows) EXPECT_EQ(row.size(), 9u) << what;
  EXPECT_EQ(kind(rows.back()), "end") << what;
  EXPECT_NE(Tables::toText(Tables::at(rows[0], 2)), "none") << what;
}

}  // namespace

class ShippedContent : public SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    pf::setPackageRoot(ROOMMATE_SOURCE_DIR);
    startLoaded();
  }
  Tables& tables() { return *main->_tables; }
};

TEST_F(ShippedContent, EveryConversationHasOneChoiceAndTerminatingBranches) {
  for (int t = 1; t <= 4; ++t) {
    for (int s = 1; s <= 15; ++s) {
      const int answers = s <= 3 ? 2 : 3;
      const std::size_t cells = s <= 3 ? 6 : 8;
      for (int n = 1; n <= 3; ++n) {
        const std::string where = "type " + std::to_string(t) + " stage " + std::to_string(s) + " conversation " +
                                  std::to_string(n);
        const Json& rows = tables().getHukidasiTxt(t, s, n);
        ASSERT_TRUE(rows.is_array() && !rows.empty()) << where;
        EXPECT_EQ(kind(rows[0]), "start") << where;
        int selects = 0;
        std::size_t select = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
          EXPECT_EQ(rows[i].size(), cells) << where << " row " << i;
          if (kind(rows[i]) == "select") {
            ++selects;
            select = i;
          }
        }
        ASSERT_EQ(selects, 1) << where;
        std::set<int> scores;
        for (int k = 1; k <= answers; ++k) {
          EXPECT_NE(Tables::toText(Tables::at(rows[select], k + 1)), "none") << where << " answer " << k;
          scores.insert(tables().getSentakuTokuten(t, s, n, k));
          int shown = 0;
          for (std::size_t i = select + 1; i < rows.size(); ++i) {
            if (Tables::toText(Tables::at(rows[i], k + 1)) == "end") break;
            ++shown;
          }
          EXPECT_GT(shown, 0) << where << " branch " << k;
        }
        // Two-way answers go left (1) and right (2); three-way answers score 0, 1 and 2.
        const std::set<int> expected = s <= 3 ? std::set<int>{1, 2} : std::set<int>{0, 1, 2};
        EXPECT_EQ(scores, expected) << where;
        if (s <= 3) {
          EXPECT_EQ(tables().getSentakuTokuten(t, s, n, 1), 1) << where;
          EXPECT_EQ(tables().getSentakuTokuten(t, s, n, 2), 2) << where;
        }
      }
    }
  }
}

TEST_F(ShippedContent, EveryStoryAndTitleIsThere) {
  for (int no = 1; no <= 60; ++no) {
    expectStory(tables().getEndingTxt(no), "episode " + std::to_string(no));
    EXPECT_FALSE(tables().getEndTitleMasta(no, 2).empty()) << no;
    EXPECT_FALSE(tables().getEndTitleMasta(no, 1).empty()) << no;
  }
  for (int no = 1; no <= 48; ++no) {
    expectStory(tables().getBadEndingTxt(no), "bad ending " + std::to_string(no));
    EXPECT_FALSE(tables().getBadEndTitleMasta(no, 2).empty()) << no;
  }
  for (int no = 1; no <= 16; ++no) {
    expectStory(tables().getHappyEndingTxt(no), "happy ending " + std::to_string(no));
    EXPECT_FALSE(tables().getHappyEndTitleMasta(no, 2).empty()) << no;
  }
  const Json& opening = tables().getOpeningTxt();
  ASSERT_TRUE(opening.is_array() && opening.size() > 2);
  for (const Json& row : opening) EXPECT_EQ(row.size(), 8u);
  for (int t = 1; t <= 4; ++t) {
    EXPECT_FALSE(tables().getIkeMyozi(t).empty());
    EXPECT_FALSE(tables().getIkeName(t).empty());
    for (int s = 1; s <= 15; ++s) {
      EXPECT_FALSE(tables().getIkeSinkoName(t, s).empty()) << t << "/" << s;
      EXPECT_FALSE(tables().getProf(t, s).empty()) << t << "/" << s;
      EXPECT_FALSE(tables().getHitokoto(t, s, 2).empty()) << t << "/" << s;
      EXPECT_FALSE(tables().getRewardComeTxt(t, s, 2).empty()) << t << "/" << s;
      EXPECT_EQ(tables().getEndTiming_2from1(t, s), (t - 1) * 15 + s);
    }
  }
}

// Every meter value a run can hold at each stage, answer by answer, and the endings it meets.
TEST_F(ShippedContent, EveryEndingIsReachable) {
  for (int t = 1; t <= 4; ++t) {
    std::set<int> bad, happy;
    // Stage 1 and one stage of level 2 give 20 points an answer; which branch head follows
    // depends on the majorities, and each can be had.
    struct Run {
      int stage, points;
    };
    std::vector<Run> frontier;
    for (int head : {4, 7, 10, 13}) frontier.push_back({head, 6 * 20});
    std::set<std::pair<int, int>> seen;
    while (!frontier.empty()) {
      const Run r = frontier.back();
      frontier.pop_back();
      if (!seen.insert({r.stage, r.points}).second) continue;
      std::set<int> after = {r.points};
      for (int n = 1; n <= 3; ++n) {
        std::set<int> next;
        for (int p : after) {
          for (int k = 1; k <= 3; ++k) {
            const int score = tables().getSentakuTokuten(t, r.stage, n, k);
            next.insert(score == 0 ? std::max(0, p - 20) : p + (score == 1 ? 10 : 20));
          }
        }
        after = next;
      }
      const bool final = Tables::getNanwame(r.stage) == 5;
      const int border = final ? 240 : (Tables::getNanwame(r.stage) == 3 ? 120 : 180);
      for (int p : after) {
        if (p >= border) {
          if (final) {
            happy.insert((t - 1) * 4 + (Tables::action_kotei(r.stage) - 1) / 3);
          } else {
            frontier.push_back({tables().getEvoNo(r.stage)[0], p});
          }
        } else {
          bad.insert((t - 1) * 12 + r.stage - 3);
        }
      }
    }
    EXPECT_EQ(bad.size(), 12u) << "type " << t;
    EXPECT_EQ(happy.size(), 4u) << "type " << t;
  }
}
