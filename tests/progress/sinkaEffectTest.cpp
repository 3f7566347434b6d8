// The evolution effect's host and first half: timing, the arrangement of each step of the
// upper tree, the reveal of a new look, taps, suspension and steps that are no tree edge.
#include <algorithm>
#include <set>

#include "EvolutionFixture.h"
#include "core/MainShori.h"
#include "platform/DisplayWalk.h"

namespace {

struct UpperStep {
  int from, to;
  int passingPlace, reachedPlace;
  std::vector<int> nodeFrames;  // by place 1 to 7, at the start
  std::vector<int> edgeFrames;  // by edge 1-2, 1-3, 2-4, 2-7, 3-10, 3-13, at the start
  int drawnEdge;                // the edge of the step taken
  int travelledEdge;            // the edge showing the run's route (-1 none)
  std::set<int> cue1Edges;      // started from frame 1 at cue 1 (the passing node always is)
  std::set<int> cue2Places;     // nodes started from frame 1 at cue 2
  std::set<int> cue2Edges;      // edges started from frame 31 at cue 2
};

const UpperStep kUpperSteps[] = {
    {1, 2, 1, 2, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 30, 30, 30, 30}, 0, -1, {0, 1}, {2, 3, 6, 7}, {2, 3}},
    {1, 3, 1, 3, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 30, 30, 30, 30}, 1, -1, {1, 0}, {3, 2, 4, 5}, {4, 5}},
    {2, 7, 2, 5, {1, 1, 30, 1, 1, 30, 30}, {1, 30, 1, 1, 30, 30}, 3, 0, {3, 2}, {5, 4}, {}},
    {3, 13, 3, 7, {1, 30, 1, 30, 30, 1, 1}, {30, 1, 30, 30, 1, 1}, 5, 1, {5, 4}, {7, 6}, {}},
};

void PrintTo(const UpperStep& s, std::ostream* os) { *os << s.from << " to " << s.to; }

// The x of the node places 1 to 7 in the art.
constexpr double kPlaceX[] = {0, 0, -141, 141, -225, -75, 75, 225};

}  // namespace

class UpperTree : public EvolutionTest, public ::testing::WithParamInterface<UpperStep> {};

TEST_P(UpperTree, ArrangesTheStepAndPlaysItsCues) {
  const UpperStep& c = GetParam();
  reached(c.to, true);
  open(c.from, c.to);
  sinkaEffectZenhan& view = zenhan();
  EXPECT_TRUE(view.visible());
  EXPECT_FALSE(effect().kouhanMC);
  EXPECT_EQ(view.x(), 320);
  EXPECT_EQ(view.y(), 430);

  auto nodeAt = [&](int place) -> EvolutionNode& { return *view.caps[view.idxArray[place]]; };
  EXPECT_EQ(view.idxArray[c.passingPlace], 1);
  EXPECT_EQ(view.idxArray[c.reachedPlace], 2);
  // The clips stand at the node places of the art.
  EXPECT_EQ(view.cap1->x(), kPlaceX[c.passingPlace]);
  EXPECT_EQ(view.cap2->x(), kPlaceX[c.reachedPlace]);

  std::vector<int> nodes, edges;
  for (int place = 1; place <= 7; ++place) {
    nodes.push_back(nodeAt(place).currentFrame());
    EXPECT_FALSE(nodeAt(place).isPlaying()) << place;
  }
  for (const auto& e : view.senArr) edges.push_back(e->currentFrame());
  EXPECT_EQ(nodes, c.nodeFrames);
  EXPECT_EQ(edges, c.edgeFrames);
  ASSERT_EQ(view.senArr.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const bool drawn = dynamic_cast<EvolutionDrawnEdge*>(view.senArr[i].get()) != nullptr;
    EXPECT_EQ(drawn, i == c.drawnEdge) << i;
    const int bar = sinkaEffectZenhan::retuArr[i];
    const pf::BitmapDataPtr want = i == c.travelledEdge ? main->bitmapDataMaster->getBar_K(c.travelledEdge + 1)
                                                        : main->bitmapDataMaster->getBar_I(kType, bar);
    EXPECT_EQ(pictureOf(*view.senArr[i]), want) << i;
  }
  // Nodes lie over the edges.
  for (const auto& e : view.senArr) EXPECT_LT(view.getChildIndex(e.get()), view.getChildIndex(view.cap1.get()));
  auto& taken = static_cast<EvolutionDrawnEdge&>(*view.senArr[c.drawnEdge]);
  EXPECT_EQ(taken.arrow->currentFrame(), 1);
  EXPECT_FALSE(taken.arrow->isPlaying());

  stepToStart();
  step(24);
  EXPECT_TRUE(startedNow(*view.cap1));
  std::set<int> cue1;
  for (int i = 0; i < 6; ++i) {
    if (startedNow(*view.senArr[i])) cue1.insert(i);
  }
  EXPECT_EQ(cue1, c.cue1Edges);
  EXPECT_TRUE(startedNow(*taken.arrow));
  for (int place = 1; place <= 7; ++place) {
    EXPECT_EQ(nodeAt(place).isPlaying(), place == c.passingPlace) << place;
  }

  step(48);
  std::set<int> places, emerging;
  for (int place = 1; place <= 7; ++place) {
    if (startedNow(nodeAt(place))) places.insert(place);
  }
  for (int i = 0; i < 6; ++i) {
    if (startedNow(*view.senArr[i], 31)) emerging.insert(i);
  }
  EXPECT_EQ(places, c.cue2Places);
  EXPECT_EQ(emerging, c.cue2Edges);
  EXPECT_EQ(view.detekuru, std::vector<int>(c.cue2Edges.begin(), c.cue2Edges.end()));
}

INSTANTIATE_TEST_SUITE_P(Steps, UpperTree, ::testing::ValuesIn(kUpperSteps), [](const auto& step) {
  return "From" + std::to_string(step.param.from) + "To" + std::to_string(step.param.to);
});

using Evolution = EvolutionTest;

TEST_F(Evolution, FadesInForTwentyFramesCuesAtOneThreeAndSevenSecondsThenFadesOutAndClosesOnce) {
  reached(2, true);
  open(1, 2);
  EXPECT_EQ(effect().stat, 1);
  step(19);
  EXPECT_DOUBLE_EQ(effect().alpha(), 0.95);
  step();
  EXPECT_DOUBLE_EQ(effect().alpha(), 1);
  EXPECT_EQ(zenhan().stat, 0);
  step();  // `_start_anim`
  EXPECT_EQ(effect().stat, 3);
  EXPECT_EQ(zenhan().stat, 1);

  const pf::MovieClip& passing = *zenhan().cap1;
  const pf::MovieClip& reachedNode = *zenhan().cap2;
  step(23);
  EXPECT_FALSE(passing.isPlaying());
  step();
  EXPECT_TRUE(startedNow(passing));
  step(47);
  EXPECT_FALSE(reachedNode.isPlaying());
  step();
  EXPECT_TRUE(startedNow(reachedNode));
  step(95);
  EXPECT_EQ(effect().stat, 3);
  EXPECT_DOUBLE_EQ(effect().alpha(), 1);
  step();  // frame 168 of the count: the fade-out starts in it
  EXPECT_EQ(zenhan().stat, 2);
  EXPECT_EQ(effect().stat, 4);
  EXPECT_DOUBLE_EQ(effect().alpha(), 0.95);
  step(18);
  EXPECT_TRUE(effect().visible());
  EXPECT_EQ(conversation->closes, 0);
  step();
  EXPECT_FALSE(effect().visible());
  EXPECT_EQ(effect().stat, 5);
  EXPECT_EQ(conversation->closes, 1);
  step(100);
  EXPECT_EQ(conversation->closes, 1);
  EXPECT_EQ(effect().stat, 5);
}

TEST_F(Evolution, ANewLookShowsTheLockedPictureUntilFrameThirtyOfTheRevealAnOwnedOneThroughout) {
  for (const bool firstTime : {true, false}) {
    SCOPED_TRACE(firstTime ? "new" : "owned");
    conversation->dropEffect();
    reached(2, firstTime);
    open(1, 2);
    const kaihouHenka& node = *zenhan().cap2;
    const pf::BitmapDataPtr man = car(kType, 2), locked = car(0, 0);
    ASSERT_TRUE(man && locked);
    EXPECT_EQ(pictureOf(node), firstTime ? locked : man);
    stepToStart();
    step(71);
    EXPECT_EQ(pictureOf(node), firstTime ? locked : man);
    step();  // cue 2
    ASSERT_TRUE(startedNow(node));
    for (int frame = 1; frame <= 65; ++frame) {
      ASSERT_EQ(node.currentFrame(), frame);
      EXPECT_EQ(pictureOf(node), firstTime && frame < 30 ? locked : man) << frame;
      step();
    }
    EXPECT_EQ(node.currentFrame(), 65);
    EXPECT_FALSE(node.isPlaying());
    EXPECT_EQ(pictureOf(node), man);
  }
}

TEST_F(Evolution, AFromStageBelowFourShowsOnlyTheUpperTreeAndFromFourOnOnlyTheChains) {
  const std::pair<int, int> steps[] = {{1, 2}, {4, 5}, {2, 4}, {13, 14}};
  for (const auto& [from, to] : steps) {
    reached(to, false);
    open(from, to);
    const bool upper = from < 4;
    EXPECT_EQ(effect()._konkai, upper ? 1 : 2);
    EXPECT_EQ(effect().zenhanMC && zenhan().visible(), upper) << from;
    EXPECT_EQ(effect().kouhanMC && kohan().visible(), !upper) << from;
    step(230);
    EXPECT_EQ(effect().stat, 5);
  }
  EXPECT_EQ(conversation->closes, 4);
}

TEST_F(Evolution, WhileItShowsTheBackdropTakesEveryTapOverTheWholeDisplay) {
  reached(2, true);
  tap(*conversation->textArea);
  EXPECT_EQ(conversation->textTaps, 1);

  open(1, 2);
  for (int i = 0; i < 3; ++i) {
    tap(*conversation->textArea);  // at alpha 0 already, then playing, then fading out
    step(i == 2 ? 10 : 90);
  }
  EXPECT_EQ(effect().stat, 4);
  EXPECT_EQ(conversation->textTaps, 1);
  // The stage's corners and the margins of the tallest phones and of tablets.
  const pf::Point probes[] = {{1, 1}, {639, 1}, {1, 959}, {639, 959}, {320, -550}, {320, 1509}, {-300, 480}, {939, 480}};
  for (const pf::Point& p : probes) EXPECT_EQ(pf::runtime().stage().hitTarget(p.x, p.y), conversation->effect) << p.x << "," << p.y;

  step(30);
  ASSERT_EQ(effect().stat, 5);
  tap(*conversation->textArea);
  EXPECT_EQ(conversation->textTaps, 2);
}

TEST_F(Evolution, ASuspensionMidEffectKeepsTheCueSpacing) {
  reached(2, true);
  open(1, 2);
  stepToStart();
  step(10);
  send(Main::DEACTIVATE);
  ASSERT_EQ(pf::runtime().frameRate(), 0);
  step(24 * 300);  // five minutes away: no frames run
  send(Main::ACTIVATE);
  ASSERT_GT(pf::runtime().frameRate(), 0);
  EXPECT_EQ(zenhan().sinkoCnt, 10);
  step(13);
  EXPECT_FALSE(zenhan().cap1->isPlaying());
  step();
  EXPECT_TRUE(startedNow(*zenhan().cap1));
  step(48);
  EXPECT_TRUE(startedNow(*zenhan().cap2));
}

// A route whose to-stage is no successor of its from-stage (evoMemory[0] is never set, so a
// first evolution recorded at level 1 gives from-stage 0; a damaged save gives any pair).
TEST_F(Evolution, AStepThatIsNoTreeEdgeShowsNothingAndClosesTheConversationOnTheNextFrame) {
  const std::pair<int, int> pairs[] = {{0, 1}, {4, 6}, {2, 3}};
  for (const auto& [from, to] : pairs) {
    const std::string pair = std::to_string(from) + " to " + std::to_string(to);
    SCOPED_TRACE(pair);
    conversation->dropEffect();
    testing::internal::CaptureStderr();
    open(from, to);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(pair), std::string::npos) << err;
    EXPECT_FALSE(effect().visible());
    EXPECT_FALSE(effect().zenhanMC);
    EXPECT_FALSE(effect().kouhanMC);
    EXPECT_EQ(conversation->closes, 0);
    step();
    EXPECT_EQ(conversation->closes, 1);
    step(50);
    EXPECT_EQ(conversation->closes, 1);
    EXPECT_EQ(effect().stat, 5);
  }
}
