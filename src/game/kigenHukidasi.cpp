/*
 * Uses the clip's current frame as its state: _startAnim acts only on the rest frame and _loop
 * only on the hold frame, so opening and closing run undisturbed.
 */
#include "game/kigenHukidasi.h"

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"

namespace {
constexpr int kOpen = 2, kHold = 14, kClose = 15, kRest = 25;
constexpr int kHoldSeconds = 3;
}  // namespace

kigenHukidasi::kigenHukidasi() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "kigenHukidasi");
  hitokotoTxt = child<pf::TextField>("_hukidasi.hitokotoTxt");
  // Its frame 25 stops and hides it.
  gotoAndStop(kRest);
}

void kigenHukidasi::_startAnim() {
  if (currentFrame() != kRest) return;
  // From 0 or 2 the next line is 1, from 1 it is 2.
  lineNo = lineNo == 1 ? 2 : 1;
  const pf::Value& data = main->so->data;
  hitokotoTxt->setText(main->_tables->getHitokoto(data["humanType"].toInt(), data["ikemenShinkodo"].toInt(), lineNo));
  holdCnt = 0;
  gotoAndPlay(kOpen);
  setVisible(true);
}

void kigenHukidasi::_loop() {
  if (currentFrame() != kHold) return;
  // At 30 fps the 90th call on the hold frame starts the closing.
  if (++holdCnt < main->fps * kHoldSeconds) return;
  holdCnt = 0;
  gotoAndPlay(kClose);
}
