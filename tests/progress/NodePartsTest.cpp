// The circular node parts of the tree, as the bad-end rewind uses them.
#include "PlayFixture.h"
#include "core/BitmapDataMaster.h"
#include "platform/ArtLibrary.h"
#include "progress/miniMaruDummy.h"
#include "progress/seikakuMaruCapcel.h"

using NodeParts = PlayTest;

// `_init` replaces the art's placeholder and shows the locked picture even though it is given man
// 3, stage 8; `_change` then swaps in that look without adding a child.
TEST_F(NodeParts, AThumbnailShowsTheLockedPictureThenTheLookCentredAndTheVeilOnTop) {
  auto car = std::make_shared<miniMaruDummy>();
  const int made = car->numChildren();
  EXPECT_GT(made, 0);  // the art's placeholder
  car->_init(3, 8);
  EXPECT_EQ(car->myNumber, 8);
  ASSERT_EQ(car->numChildren(), 1);
  BitmapDataMaster& bitmaps = *main->bitmapDataMaster;
  EXPECT_EQ(car->carBit->bitmapData(), bitmaps.getCar(0, 1));
  const pf::Rect b = car->getBounds(car.get());
  EXPECT_DOUBLE_EQ(b.x + b.width / 2, 0);
  EXPECT_DOUBLE_EQ(b.y + b.height / 2, 0);
  car->_change(3, 8);
  EXPECT_EQ(car->carBit->bitmapData(), bitmaps.getCar(3, 8));
  EXPECT_EQ(car->numChildren(), 1);
  car->_onMask();
  // A second call must not stack another veil, so the count stays at two.
  car->_onMask();
  ASSERT_EQ(car->numChildren(), 2);
  EXPECT_EQ(car->maskBmp->bitmapData(), bitmaps.getCap(6));
  EXPECT_EQ(car->getChildAt(1), car->maskBmp);
}

// The part is built without `_init`, so its picture comes from the art alone and its number and
// parent keep their defaults.
TEST_F(NodeParts, AFrameUntouchedByCodeShowsItsArt) {
  seikakuMaruCapcel cap;
  EXPECT_GT(cap.numChildren(), 0);
  EXPECT_GT(cap.getBounds(&cap).width, 0);
  EXPECT_EQ(cap.myNumber, 0);
  EXPECT_EQ(cap.parentMC, nullptr);
}
