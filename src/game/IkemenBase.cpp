#include "game/IkemenBase.h"

#include <string>

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/MyUtil.h"
#include "core/Pro.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"

namespace {
// Face frames: at rest, the blush held, the blush gone.
constexpr int kFaceRest = 1;
constexpr int kFaceBlushHeld = 12;
constexpr int kFaceBlushGoing = 13;
constexpr int kFaceEnd = 24;
// A wink is drawn for at most this many of 100.
constexpr int kWinkChance = 10;
}  // namespace

IkemenBase::IkemenBase() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "IkemenBase");
  // The look never takes pointer input itself: a tap on it is a tap on the figure.
  setMouseChildren(false);
}

void IkemenBase::_init(IFIkemenOwner* o) {
  owner = o;
  type = main->pro->hinan_human;
  stage = main->so->data["ikemenShinkodo"].toInt();
  if (!ike_stop) setLook(type, Tables::action_kotei(stage));
  if (ike_stop) ike_stop->gotoAndStop(1);
  MyClickManager& taps = *main->myClickManager;
  taps.addEventListener(self(), [this](pf::MouseEvent&) { onTap(); });
  taps.setDownMeido(this, 0);
}

void IkemenBase::setLook(int lookType, int head) {
  if (ike_stop) removeChild(ike_stop.get());
  const std::string symbol = "stop_" + std::to_string(lookType) + "_" + std::to_string(head);
  ike_stop = pf::ArtLibrary::shared().createClip(symbol);
  _face = _eye = _wink = nullptr;
  if (!ike_stop) return;
  ike_stop->setName(symbol);
  addChild(ike_stop);
  _face = ike_stop->child<pf::MovieClip>("_hontai._face");
  if (!_face) return;
  _eye = _face->child<pf::MovieClip>("_eye");
  _wink = _face->child<pf::MovieClip>("_wink");
  // A blink or wink plays from frame 1, so a new look would blink at once: both wait at rest
  // for the first blink of the cycle instead.
  for (const auto& part : {_eye, _wink}) {
    if (part) part->gotoAndStop(1);
  }
}

void IkemenBase::_loop() {
  if (main->so->data["endStat"].toInt() > 0) return;
  if (_face && _face->currentFrame() == kFaceEnd) _face->gotoAndStop(kFaceRest);
  const int fps = main->fps;
  if (_face && _eye) {
    ++blinkCnt;
    if (blinkCnt == fps * 2 || blinkCnt == fps * 5 || blinkCnt >= fps * 6) blink();
    if (blinkCnt >= fps * 6) blinkCnt = 0;
  }
  ++blushCnt;
  if (_face && _face->currentFrame() == kFaceBlushHeld && blushCnt == fps * 10) {
    _face->gotoAndPlay(kFaceBlushGoing);
    blushCnt = 0;
  }
}

void IkemenBase::blink() {
  const bool mayWink = (type == 1 || type == 4) && Tables::action_kotei(stage) == 4;
  if (mayWink && MyUtil::xGetRandom(1, 100) <= kWinkChance && _wink) {
    _wink->setVisible(true);
    _eye->setVisible(false);
    _wink->gotoAndPlay(1);
    return;
  }
  if (_wink) _wink->setVisible(false);
  _eye->setVisible(true);
  _eye->gotoAndPlay(1);
}

void IkemenBase::_ikemenTouch() {
  if (ike_stop) ike_stop->gotoAndPlay(1);
  if (_face && _face->currentFrame() == kFaceRest) {
    _face->gotoAndPlay(kFaceRest + 1);
    blushCnt = 0;
  }
}

void IkemenBase::uwagaki_allChange(int newType, int newStage) {
  type = newType;
  stage = newStage;
  setLook(type, Tables::action_kotei(stage));
  if (ike_stop) ike_stop->gotoAndPlay(1);
}

void IkemenBase::uwagaki_change(int lookType, int look) {
  setLook(lookType, look);
  if (ike_stop) ike_stop->gotoAndStop(1);
  if (_face) _face->gotoAndStop(1);
  still = true;
}

void IkemenBase::onTap() {
  if (still) return;
  if (ike_stop) ike_stop->gotoAndPlay(1);
  if (owner) owner->openNameTag();
}

void IkemenBase::_remove() {
  main->myClickManager->removeEventListener(this);
  if (ike_stop) removeChild(ike_stop.get());
  ike_stop = _face = _eye = _wink = nullptr;
}
