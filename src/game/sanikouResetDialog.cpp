/*
 * Fills a dialog from the save: the picture of the man at one fixed level, a heart gauge and a
 * two-digit percent. The constructor puts in a placeholder picture, and `_open` replaces it and
 * sets the gauge.
 */
#include "game/sanikouResetDialog.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"

namespace {
constexpr int kLevel = 3;
constexpr double kFullPoints = 300;
}  // namespace

sanikouResetDialog::sanikouResetDialog() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "sanikouResetDialog");
  sanwaReset_btn = child<pf::DisplayObject>("sanwaReset_btn");
  center_mask = child<pf::DisplayObject>("perHeart.center_mask");
  center_zyu = child<pf::MovieClip>("perHeart.center_zyu");
  center_iti = child<pf::MovieClip>("perHeart.center_iti");
  thumbnail_ = pf::showCentredIn(*child<pf::DisplayObjectContainer>("ikeDummy"), main->bitmapDataMaster->getCar(1, 1));
  pf::showInHolder(*this, "perHeart.center_heart", heart_, nullptr);
  // Taken before `_open` first resizes the mask; each later height is scaled from this value, not
  // from the previous height.
  maskFull = center_mask->height();
}

void sanikouResetDialog::_open() {
  const pf::Value& data = main->so->data;
  pf::showCentred(*thumbnail_, main->bitmapDataMaster->getCar(data["humanType"].toInt(), data["evoMemory"][kLevel].toInt()));
  const int points = data["totyuper"][kLevel].toInt();
  center_mask->setHeight(maskFull * points / kFullPoints);
  // At 47 percent the tens clip goes to frame 5 and the units clip to frame 8.
  const int percent = Tables::meterPercent(points);
  // Digit d shows on frame d + 1.
  center_zyu->gotoAndStop(percent / 10 % 10 + 1);
  center_iti->gotoAndStop(percent % 10 + 1);
}
