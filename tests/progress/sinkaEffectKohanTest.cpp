// The evolution effect's second half: the taken column moves to the from-stage's chain and
// plays the step in one of its two arrangements; the other columns stand vanished.
#include <map>
#include <set>

#include "EvolutionFixture.h"
#include "core/Tables.h"
#include "progress/kaihouHenkaMaru.h"
#include "progress/kaihouTate.h"
#include "progress/kohanToranai.h"
#include "progress/kouhanToru.h"
#include "progress/mikaiTate.h"
#include "progress/toranaiHenkaMaru.h"
#include "progress/tukaHenkaMaru.h"

namespace {

// The x of the column places 1 to 4 in the art.
constexpr double kColumnX[] = {0, -225, -75, 75, 225};

struct ChainStep {
  int from, to;
  int place;         // where the taken column stands
  int arrangement;   // 1 A (the reached pair above), 2 B (the passing pair above)
  double set1Y, set2Y;
  // Frames at the start of cap1, set1.sen, set1.maru, set2.sen, set2.maru.
  std::vector<int> startFrames;
  std::set<std::string> cue1, cue2;  // parts started at each cue (set2.sen at cue 2 from frame 31)
};

const ChainStep kChainSteps[] = {
    {4, 5, 1, 1, 12, 184, {1, 1, 1, 30, 30}, {"cap1", "set1.sen"}, {"set1.maru", "set2.sen"}},
    {13, 14, 4, 1, 12, 184, {1, 1, 1, 30, 30}, {"cap1", "set1.sen"}, {"set1.maru", "set2.sen"}},
    {8, 9, 2, 2, 198, 0, {30, 1, 1, 30, 30}, {"set1.sen", "set2.maru"}, {"set1.maru"}},
    {14, 15, 4, 2, 198, 0, {30, 1, 1, 30, 30}, {"set1.sen", "set2.maru"}, {"set1.maru"}},
};

void PrintTo(const ChainStep& s, std::ostream* os) { *os << s.from << " to " << s.to; }

std::map<std::string, pf::MovieClip*> partsOf(kouhanToru& c) {
  return {{"cap1", c.cap1.get()},
          {"set1.sen", c.set1_sen.get()},
          {"set1.maru", c.set1_maru.get()},
          {"set2.sen", c.set2_sen.get()},
          {"set2.maru", c.set2_maru.get()}};
}

}  // namespace

class Chains : public EvolutionTest, public ::testing::WithParamInterface<ChainStep> {
 protected:
  // Every node and edge of the columns not taken rests on frame 30.
  void expectOthersVanished() {
    for (const auto& column : {kohan().set2, kohan().set3, kohan().set4}) {
      for (pf::MovieClip* part : std::initializer_list<pf::MovieClip*>{column->cap1.get(), column->cap2.get(), column->cap3.get(),
                                                                      column->sen1.get(), column->sen2.get()}) {
        EXPECT_EQ(part->currentFrame(), 30);
        EXPECT_FALSE(part->isPlaying());
      }
    }
  }
  std::set<std::string> startedParts() {
    std::set<std::string> started;
    for (const auto& [name, clip] : partsOf(*kohan().set1)) {
      if (startedNow(*clip, name == "set2.sen" ? 31 : 1)) started.insert(name);
    }
    return started;
  }
};

TEST_P(Chains, TheTakenColumnMovesToTheChainAndPlaysTheStep) {
  const ChainStep& c = GetParam();
  const int head = Tables::action_kotei(c.from);
  data()["sugataArray"][kType][head] = 1;
  data()["sugataArray"][kType][head + 1] = 1;
  reached(c.to, true);
  open(c.from, c.to);
  sinkaEffectKohan& view = kohan();
  kouhanToru& column = *view.set1;
  EXPECT_FALSE(effect().zenhanMC);
  EXPECT_EQ(view.idxArray[c.place], 1);
  EXPECT_EQ(column.x(), kColumnX[c.place]);
  // The column that stood there took the taken column's first place.
  if (c.place != 1) {
    EXPECT_EQ(view.idxArray[1], c.place);
  }

  EXPECT_EQ(column.stat, c.arrangement);
  EXPECT_EQ(column.set1->y(), c.set1Y);
  EXPECT_EQ(column.set2->y(), c.set2Y);
  std::vector<int> frames;
  for (const char* name : {"cap1", "set1.sen", "set1.maru", "set2.sen", "set2.maru"}) {
    pf::MovieClip* part = partsOf(column)[name];
    frames.push_back(part->currentFrame());
    EXPECT_FALSE(part->isPlaying()) << name;
  }
  EXPECT_EQ(frames, c.startFrames);
  EXPECT_EQ(column.set1_sen->arrow->currentFrame(), 1);
  EXPECT_EQ(column.getChildIndex(column.cap1.get()), column.numChildren() - 1);

  // Pictures: the head and the chain's stages; the reached node's new look locked until its
  // reveal; both edges in the picture of the head's successor.
  EXPECT_EQ(pictureOf(*column.cap1), car(kType, head));
  EXPECT_EQ(pictureOf(*column.set1_maru), car(0, 1));
  EXPECT_EQ(column.set1_maru->totyuNo, c.to);
  const int passingStage = c.arrangement == 1 ? head + 2 : head + 1;
  EXPECT_EQ(pictureOf(*column.set2_maru), c.arrangement == 1 ? car(0, 1) : car(kType, passingStage));
  EXPECT_EQ(pictureOf(*column.set1_sen), main->bitmapDataMaster->getBar_I(kType, head + 1));
  EXPECT_EQ(pictureOf(*column.set2_sen), main->bitmapDataMaster->getBar_I(kType, head + 1));
  expectOthersVanished();

  stepToStart();
  step(24);
  EXPECT_EQ(startedParts(), c.cue1);
  EXPECT_TRUE(startedNow(*column.set1_sen->arrow));
  step(48);
  EXPECT_EQ(startedParts(), c.cue2);
  expectOthersVanished();
  step(120);
  EXPECT_EQ(conversation->closes, 1);
  expectOthersVanished();
}

INSTANTIATE_TEST_SUITE_P(Steps, Chains, ::testing::ValuesIn(kChainSteps), [](const auto& step) {
  return "From" + std::to_string(step.param.from) + "To" + std::to_string(step.param.to);
});

using Evolution = EvolutionTest;

TEST_F(Evolution, OneHostKeepsItsColumnsAndPairsWhereTheLastShowingLeftThem) {
  reached(5, false);
  open(4, 5);
  step(230);
  kouhanToru& column = *kohan().set1;
  const pf::BitmapDataPtr firstEdge = pictureOf(*column.set1_sen);
  ASSERT_LT(column.getChildIndex(column.set1.get()), column.getChildIndex(column.set2.get()));

  reached(6, false);
  open(5, 6);
  EXPECT_EQ(column.stat, 2);
  EXPECT_EQ(column.idxArray, (std::array<int, 3>{0, 2, 1}));
  EXPECT_EQ(column.set2->y(), 0);
  EXPECT_EQ(column.set1->y(), 198);
  EXPECT_GT(column.getChildIndex(column.set1.get()), column.getChildIndex(column.set2.get()));
  step(230);

  reached(8, false);
  open(7, 8);
  EXPECT_EQ(column.stat, 1);
  EXPECT_EQ(column.idxArray, (std::array<int, 3>{0, 1, 2}));
  EXPECT_EQ(column.set1->y(), 12);
  EXPECT_EQ(column.set2->y(), 184);
  EXPECT_EQ(column.x(), kColumnX[2]);
  EXPECT_EQ(kohan().set2->x(), kColumnX[1]);
  EXPECT_EQ((kohan().idxArray), (std::array<int, 5>{0, 2, 1, 3, 4}));
  // An edge keeps the picture of its first showing.
  EXPECT_EQ(pictureOf(*column.set1_sen), firstEdge);
  step(230);
  EXPECT_EQ(conversation->closes, 3);
}
