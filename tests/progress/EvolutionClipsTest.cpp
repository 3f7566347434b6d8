// The node and edge clips of the evolution effect: which picture each shows, and the edges'
// one-time picture.
#include <functional>

#include "EvolutionFixture.h"
#include "platform/DisplayWalk.h"
#include "progress/kaihouHenkaMaru.h"
#include "progress/kaihouTate.h"
#include "progress/mikaiNaname1_hidari.h"
#include "progress/mikaiNaname1_migi.h"
#include "progress/mikaiNaname2_hidari.h"
#include "progress/toranaiHenkaMaru.h"
#include "progress/tukaHenkaMaru.h"

namespace {

struct NodeKind {
  const char* name;
  std::function<std::shared_ptr<EvolutionNode>()> make;
  int locked;  // 0 square, 1 circular
};

template <class T>
std::shared_ptr<EvolutionNode> makeNode() {
  return std::make_shared<T>();
}

const NodeKind kNodes[] = {
    {"tukaHenka", makeNode<tukaHenka>, 0},       {"tukaHenkaMaru", makeNode<tukaHenkaMaru>, 1},
    {"toranaiHenka", makeNode<toranaiHenka>, 0}, {"toranaiHenkaMaru", makeNode<toranaiHenkaMaru>, 1},
    {"kaihouHenka", makeNode<kaihouHenka>, 0},   {"kaihouHenkaMaru", makeNode<kaihouHenkaMaru>, 1},
};

}  // namespace

using EvolutionClips = EvolutionTest;

TEST_F(EvolutionClips, ANodeShowsTheLockedPictureOfItsShapeUntilTheLookIsObtained) {
  for (const NodeKind& kind : kNodes) {
    SCOPED_TRACE(kind.name);
    auto node = kind.make();
    if (auto reachedNode = std::dynamic_pointer_cast<kaihouHenka>(node)) reachedNode->_init(*hub);
    node->changeHito(9);
    EXPECT_EQ(pictureOf(*node), car(0, kind.locked));
    // The picture stands at the holder's origin, and stays the one picture there.
    auto holder = node->child<pf::DisplayObjectContainer>("_hito");
    ASSERT_EQ(holder->numChildren(), 1);
    EXPECT_EQ(holder->getChildAt(0), node->hitoBmp);
    EXPECT_EQ(node->hitoBmp->x(), 0);

    data()["sugataArray"][kType][9] = 1;
    node->changeHito(9);
    EXPECT_EQ(pictureOf(*node), car(kType, 9));
    EXPECT_EQ(holder->numChildren(), 1);
    data()["sugataArray"][kType][9] = 0;
  }
}

TEST_F(EvolutionClips, AMissingThumbnailLeavesTheHolderEmpty) {
  // A man type the art has no pictures for, with its look marked obtained.
  data()["humanType"] = 5;
  data()["sugataArray"][5][4] = 1;
  auto node = std::make_shared<tukaHenka>();
  main->addChild(node);
  node->changeHito(4);
  EXPECT_EQ(pictureOf(*node), nullptr);
  EXPECT_EQ(pf::drawnBounds(*node->getChildByName("_hito")).width, 0);
}

TEST_F(EvolutionClips, AnEdgeKeepsItsFirstPictureUntilTheRouteReplacesIt) {
  auto left = std::make_shared<mikaiNaname1_hidari>();
  left->changNo(2);
  left->changNo(3);
  EXPECT_EQ(pictureOf(*left), main->bitmapDataMaster->getBar_I(kType, 2));
  left->setKuro();
  EXPECT_EQ(pictureOf(*left), main->bitmapDataMaster->getBar_K(1));

  auto right = std::make_shared<mikaiNaname1_migi>();
  right->setKuro();
  EXPECT_EQ(pictureOf(*right), main->bitmapDataMaster->getBar_K(2));

  // A chain's edge to a final stage shows the picture of the stage above it.
  auto chain = std::make_shared<mikaiNaname2_hidari>();
  chain->changNo(6);
  EXPECT_EQ(pictureOf(*chain), main->bitmapDataMaster->getBar_I(kType, 5));
}

TEST_F(EvolutionClips, AChainsDrawnInEdgeRestsUndrawnWithItsArrowWhenMade) {
  auto edge = std::make_shared<kaihouTate>();
  ASSERT_TRUE(edge->arrow);
  EXPECT_EQ(edge->arrow, edge->getChildByName("yazirusi"));
  step(5);
  EXPECT_EQ(edge->currentFrame(), 1);
  EXPECT_EQ(edge->arrow->currentFrame(), 1);
  EXPECT_FALSE(edge->isPlaying());
  EXPECT_FALSE(edge->arrow->isPlaying());
}
