// The tree chart of one man: pictures by the save data, veils, badges, damaged saves, taps.
#include "TreeFixture.h"
#include "platform/TextField.h"
#include "progress/kaiwamade.h"
#include "progress/numberBigMC.h"
#include "progress/numberMC.h"
#include "progress/syousaiPop.h"

namespace {

// Names the frame picture by comparing the bitmap the chart holds with the four known cap
// pictures. "?" stands for any other picture, so an unexpected one shows up by name in a failed
// EXPECT_EQ.
std::string capPicture(seikakuMC& c, int stage) {
  const pf::BitmapDataPtr b = shown(c.caps[stage]->capBit);
  for (int n : {0, 1, 4, 5}) {
    if (b == art("cap_" + std::to_string(n))) return "cap_" + std::to_string(n);
  }
  return "?";
}

// A stage counts as veiled when its maskBmp exists, so charts must leave it null on unveiled
// nodes. The result is ascending, which is why callers sort their expected lists.
std::vector<int> veiledStages(seikakuMC& c) {
  std::vector<int> v;
  for (int s = 1; s <= 15; ++s) {
    if (c.cars[s]->maskBmp) v.push_back(s);
  }
  return v;
}
std::vector<int> veiledHearts(seikakuMC& c) {
  std::vector<int> v;
  for (int k = 1; k <= 4; ++k) {
    if (c.hearts[k]->maskBmp) v.push_back(k);
  }
  return v;
}
// Edges showing the route picture ("_k") or a next step ("_i"), as "from-to".
std::vector<std::string> edgesEndingIn(seikakuMC& c, const std::string& suffix) {
  // The result follows the order of c.edges, not the order in which the route was walked, so
  // expected lists must be written in that order.
  std::vector<std::string> v;
  for (auto& e : c.edges) {
    const std::string p = edgePicture(c, e.from, e.to);
    // The size check comes first because p.size() - suffix.size() is unsigned and would wrap for a
    // shorter name, making compare throw. For "sen_2_3_i" and "_i" the comparison starts at
    // position 7.
    if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0) {
      v.push_back(std::to_string(e.from) + "-" + std::to_string(e.to));
    }
  }
  return v;
}

}  // namespace

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

TEST_F(TreeTest, TheCurrentMansChartShowsHisStageRouteNextStepsAndWhatTheRunCanNoLongerReach) {
  struct Case {
    const char* what;
    // The route so far, one stage per level, with zeros for the levels not reached yet.
    std::initializer_list<int> memory;
    int now;
    // nextPictures runs parallel to nextEdges: entry i is the picture expected on edge i.
    Strings routeEdges, nextEdges, nextPictures;
    // These may be listed in any order, here branch by branch, since the test sorts copies of
    // them.
    Ints veiled, veiledHeart;
    int frameStage;
    const char* framePicture;
  };
  // The tree forks at 1 (to 2 and 3), 2 (to 4 and 7) and 3 (to 10 and 13), then runs in chains of
  // three. Heart k belongs to the chain ending at stage 3k + 3, so at stage 11 only heart 3 (stage
  // 12) stays unveiled. Inside a chain the next-step picture carries the number of the head's
  // successor: edge 11-12 shows "sen_2_11_i", because the chain's head is 10.
  const Case cases[] = {
      {"stage 1, nothing chosen", {1, 0, 0, 0, 0}, 1, {}, {"1-2", "1-3"}, {"sen_2_2_i", "sen_2_3_i"}, {}, {}, 1, "cap_1"},
      {"level 4 on the right", {1, 3, 10, 11, 0}, 11, {"1-3", "3-10", "10-11"}, {"11-12"}, {"sen_2_11_i"},
       {2, 4, 5, 6, 7, 8, 9, 13, 14, 15}, {1, 2, 4}, 11, "cap_5"},
      {"a final stage: no next step", {1, 2, 7, 8, 9}, 9, {"1-2", "2-7", "7-8", "8-9"}, {}, {},
       {3, 10, 11, 12, 13, 14, 15, 4, 5, 6}, {3, 4, 1}, 9, "cap_5"},
      {"rewound to the start of level 3", {1, 2, 4, 0, 0}, 4, {"1-2", "2-4"}, {"4-5"}, {"sen_2_5_i"},
       {3, 10, 11, 12, 13, 14, 15, 7, 8, 9}, {3, 4, 2}, 4, "cap_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    route(c.memory, c.now);
    open();
    seikakuMC& ch = chart();
    EXPECT_EQ(edgesEndingIn(ch, "_k"), c.routeEdges);
    EXPECT_EQ(edgesEndingIn(ch, "_i"), c.nextEdges);
    Strings next;
    for (const std::string& e : c.nextEdges) {
      // Splits the label back into its stages: "11-12" has its dash at 2 and gives 11 and 12.
      const auto dash = e.find('-');
      next.push_back(edgePicture(ch, std::stoi(e.substr(0, dash)), std::stoi(e.substr(dash + 1))));
    }
    EXPECT_EQ(next, c.nextPictures);
    Ints veiled = c.veiled, hearts = c.veiledHeart;
    std::sort(veiled.begin(), veiled.end());
    std::sort(hearts.begin(), hearts.end());
    EXPECT_EQ(veiledStages(ch), veiled);
    EXPECT_EQ(veiledHearts(ch), hearts);
    for (int s = 1; s <= 15; ++s) {
      SCOPED_TRACE(s);
      // Stages 1 to 4 and the chain heads 7, 10 and 13 (remainder 1) use cap_0, or cap_1 when
      // current. The rest use cap_4, or cap_5 when current: 11 % 3 is 2, hence cap_5 in the second
      // case.
      EXPECT_EQ(capPicture(ch, s), s == c.frameStage ? c.framePicture : (s <= 4 || s % 3 == 1 ? "cap_0" : "cap_4"));
    }
    // Every other edge keeps its plain picture of the edge table.
    EXPECT_EQ(edgePicture(ch, 5, 6), "sen_5_m");
    // The tree is closed at the end of each case so that the next route is shown by a newly opened
    // chart.
    hub->close_treeTw();
    frames(6);
  }
}

TEST_F(TreeTest, AnotherMansChartShowsNoCurrentStageRouteNextStepOrVeil) {
  route({1, 3, 10, 11, 0}, 11);
  firstEpisodeSeen(1);
  open();
  // This chart is built directly instead of through the hub, so the test itself must pair _init
  // with _remove.
  auto other = std::make_shared<seikakuMC>(1);
  other->_init();
  EXPECT_TRUE(edgesEndingIn(*other, "_k").empty());
  EXPECT_TRUE(edgesEndingIn(*other, "_i").empty());
  EXPECT_TRUE(veiledStages(*other).empty());
  EXPECT_TRUE(veiledHearts(*other).empty());
  for (int s = 1; s <= 15; ++s) EXPECT_NE(capPicture(*other, s), s <= 4 || s % 3 == 1 ? "cap_1" : "cap_5");
  EXPECT_EQ(edgePicture(*other, 1, 2), "sen_1_m");
  EXPECT_EQ(edgePicture(*other, 2, 4), "sen_3_m");
  other->_remove();
}

TEST_F(TreeTest, ThumbnailsShowTheLooksObtainedAndBadgesTheUnseenMonologues) {
  route({1, 3, 0, 0, 0}, 3);
  data()["sugataArray"][kMan][6] = 1;  // a look of an earlier run
  // Slot 0 holds the count of unseen monologues, which is the number the badge shows.
  data()["newHitorigoto"][kMan][3][0] = 2;
  data()["newHitorigoto"][kMan][6][0] = 0;
  open();
  seikakuMC& ch = chart();
  for (int s = 1; s <= 15; ++s) {
    SCOPED_TRACE(s);
    const bool obtained = s == 1 || s == 3 || s == 6;
    // Locked looks come in two pictures, split between the stages in the same way as the frames.
    const std::string locked = s <= 4 || s % 3 == 1 ? "car_0_0" : "car_0_1";
    EXPECT_EQ(shown(ch.cars[s]->carBit), art(obtained ? "car_2_" + std::to_string(s) : locked));
    EXPECT_EQ(ch.badges[s]->visible(), s == 3);
  }
  EXPECT_EQ(ch.badges[3]->child<pf::TextField>("_hontai._num")->text(), "2");
  // Centred on the node; the square veil lies 7 pixels lower.
  const auto centreY = [](const pf::DisplayObject& o, const pf::DisplayObject& space) {
    const pf::Rect b = o.getBounds(&space);
    return b.y + b.height / 2;
  };
  EXPECT_EQ(centreY(*ch.cars[2]->carBit, *ch.cars[2]), 0);
  EXPECT_EQ(centreY(*ch.cars[2]->maskBmp, *ch.cars[2]), 7);
  EXPECT_EQ(centreY(*ch.cars[5]->maskBmp, *ch.cars[5]), 0);
}

TEST_F(TreeTest, ADamagedRouteOrStageSkipsWhatItNamesWithALineOnStderrAndDrawsTheRest) {
  // Stage 1 leads only to 2 and 3, so 1-4 is rejected, while 4-5 is a real edge and must still be
  // drawn. The current stage 0 names no node, so there is no next step, veil or highlighted frame
  // to derive from it.
  route({1, 4, 5, 0, 0}, 0);
  ::testing::internal::CaptureStderr();
  open();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("route 1-4 is no edge"), std::string::npos) << err;
  EXPECT_NE(err.find("ikemenShinkodo 0"), std::string::npos) << err;
  seikakuMC& ch = chart();
  EXPECT_EQ(edgesEndingIn(ch, "_k"), Strings{"4-5"});
  EXPECT_TRUE(edgesEndingIn(ch, "_i").empty());
  EXPECT_TRUE(veiledStages(ch).empty());
  for (int s = 1; s <= 15; ++s) EXPECT_NE(capPicture(ch, s), s <= 4 || s % 3 == 1 ? "cap_1" : "cap_5");
}

// A node opens its detail popup, a seen heart replays its happy ending; a release long after the
// press or far from it (the end of a drag) opens nothing.
TEST_F(TreeTest, NodesAndHeartsTakeOnlyQuickNearReleasesOfTheScrollListsPress) {
  route({1, 3, 10, 11, 12}, 12);
  data()["sugataArray"][kMan][2] = 1;  // veiled in this run, obtained in an earlier one
  // Each man has four hearts in one flat array, so heart k of man m sits at (m - 1) * 4 + k.
  data()["happyEndComp"][(kMan - 1) * 4 + 3] = 1;
  data()["happyEndComp"][(kMan - 1) * 4 + 1] = 1;  // veiled, seen in an earlier run
  struct Case {
    int64_t ms;
    double dy;
    bool opens;
  };
  // Both limits are inclusive: 200 ms and 50 px still open the popup, 201 ms or 51 px does not.
  // Each row varies one of them with the other at 0.
  for (const Case c : {Case{200, 0, true}, Case{201, 0, false}, Case{0, 50, true}, Case{0, 51, false}}) {
    SCOPED_TRACE(std::to_string(c.ms) + " ms, " + std::to_string(c.dy) + " px");
    open();
    const int buttons = plays("button");
    pressAndRelease(*chart().caps[2], c.ms, c.dy);
    // The second row expects no popup although the first opened one, so the check relies on each
    // reopened screen starting without it.
    EXPECT_EQ(screen()._syousai != nullptr, c.opens);
    // The node's sound and the popup's first tab.
    EXPECT_EQ(plays("button"), buttons + (c.opens ? 2 : 0));
    frames(30);
    hub->close_treeTw();
    frames(6);
  }

  open();
  // The hearts hang at the end of the list.
  screen().treeArray[0]->myScroll->OrderDepth(0);
  // A look not obtained takes no tap.
  tap(*chart().caps[5]);
  EXPECT_FALSE(screen()._syousai);
  // A heart not seen takes none; a seen one, veiled or not, replays silently.
  tap(*chart().hearts[2]);
  EXPECT_FALSE(hub->end_effect);
  const int buttons = plays("button");
  tap(*chart().hearts[1]);
  // The ending number is the same index as the heart's slot in happyEndComp.
  EXPECT_EQ(hub->_get_endNo(), (kMan - 1) * 4 + 1);
  EXPECT_TRUE(hub->end_happy);
  EXPECT_TRUE(hub->_is_replay());
  ASSERT_TRUE(hub->end_effect);
  EXPECT_EQ(plays("button"), buttons);
}

TEST_F(TreeTest, DigitWidgetsShowTheirPictures) {
  // A fresh digit shows 0 before any setNo.
  auto n = std::make_shared<numberMC>();
  EXPECT_EQ(shown(n->numBit), art("number_0"));
  n->setNo(7);
  EXPECT_EQ(shown(n->numBit), art("number_7"));
  // The small digit is centred on its origin, while the big one below starts at it.
  EXPECT_EQ(n->numBit->x(), -art("number_7")->width() / 2.0);
  auto big = std::make_shared<numberBigMC>();
  big->setNo(3);
  EXPECT_EQ(big->numBit->bitmapData(), art("numberBig_3"));
  EXPECT_EQ(big->numBit->x(), 0);
  auto counter = std::make_shared<kaiwamade>();
  // The arguments are the hundreds, tens and ones digits, in that order.
  counter->_setTime(1, 2, 3);
  EXPECT_EQ(shown(counter->_hyaku->numBit), art("number_1"));
  EXPECT_EQ(shown(counter->_zyu->numBit), art("number_2"));
  EXPECT_EQ(shown(counter->_iti->numBit), art("number_3"));
}
