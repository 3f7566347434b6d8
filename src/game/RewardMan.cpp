/*
 * Puts the man's picture into a popup's holder and later swaps the image inside that same bitmap,
 * reading type and stage from the save at each call.
 */
#include "game/RewardMan.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/Tables.h"

RewardMan::RewardMan(pf::DisplayObjectContainer& holder) : main(Main::getInstance()) {
  picture_ = pf::showCentredIn(holder, main->bitmapDataMaster->getRewardChar(3, 1));
}

void RewardMan::showCurrent() {
  const pf::Value& data = main->so->data;
  pf::showCentred(*picture_,
                  main->bitmapDataMaster->getRewardChar(data["humanType"].toInt(), data["ikemenShinkodo"].toInt()));
}

// Static, so it fetches Main itself and needs no popup.
std::string RewardMan::line(int k) {
  Main& m = *Main::getInstance();
  const pf::Value& data = m.so->data;
  return m._tables->getRewardComeTxt(data["humanType"].toInt(), data["ikemenShinkodo"].toInt(), k);
}
