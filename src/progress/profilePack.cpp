/*
 * Fills the profile page for one man type and stage and handles its taps. _open loads the text,
 * the figure and the full-body picture, places the buttons for the stage, then sets up the episode
 * and conversation buttons from the save. The figure and the full-body picture share one area, and
 * _mode tells which of them is visible. Taps act on nowType and nowNo, which _open stores, and
 * _remove takes the buttons out of the tap registry.
 */
#include "progress/profilePack.h"

#include <string>

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "game/IkemenBase.h"
#include "platform/ArtLibrary.h"
#include "platform/TextField.h"
#include "progress/TreeScene.h"
#include "progress/albumButton.h"

namespace {

// The last stage of each branch: 4 to 6, 7 to 9, 10 to 12 and 13 to 15.
bool finalStage(int s) { return s == 6 || s == 9 || s == 12 || s == 15; }

}  // namespace

profilePack::profilePack() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "profilePack");
  _ikemen = pf::placeInHolder(*this, "_ikemen", std::make_shared<IkemenBase>());
  ikemenhaikei = getChildByName("ikemenhaikei");
  ikemenTousin = child<pf::MovieClip>("ikemenTousin");
  zentai_btn = getChildByName("zentai_btn");
  ep_btn = pf::placeInHolder(*this, "ep_btn", std::make_shared<albumButton>());
  epBad = pf::placeInHolder(*this, "epBad", std::make_shared<albumButton>());
  for (int i = 1; i <= 3; ++i) kaiwa_btn[i] = child<pf::MovieClip>("kaiwa" + std::to_string(i) + "_btn");
  // Read before layOut first moves the button, since the art's position can't be recovered from it
  // afterwards.
  if (epBad) epBadArtX_ = epBad->x();
  // The background and the full-body picture take no taps.
  for (const auto& part : std::initializer_list<pf::DisplayObjectPtr>{ikemenhaikei, ikemenTousin}) {
    if (part) part->setMouseEnabled(false);
  }
}

profilePack::~profilePack() = default;

void profilePack::_open(int type, int stage) {
  if (type == nowType && stage == nowNo) return;
  nowType = type;
  nowNo = stage;
  // A new page starts on the figure, even if the full-body picture was showing on the page before.
  showFigure(true);
  if (auto text = child<pf::TextField>("setumei_txt")) text->setText(main->_tables->getProf(type, stage));
  MyClickManager& taps = *main->myClickManager;
  taps.addEventListener(zentai_btn, [this](pf::MouseEvent&) { _zentai_open(); });
  if (_ikemen) {
    // The figure is prepared once; the page offers no name tag, and the figure takes no taps.
    if (!_is_ikemen) {
      _ikemen->removeChildren();
      _ikemen->_init(nullptr);
      _ikemen->setMouseEnabled(false);
      _is_ikemen = true;
    }
    // The man in the look of the stage's branch, still.
    _ikemen->uwagaki_change(type, Tables::action_kotei(stage));
  }

  // The full-body picture of the stage's look group.
  const int group = Tables::action_kotei_straight(Tables::action_kotei(stage));
  // Pictures are numbered in runs of seven per man type: type 2 with group 3 gives 1 * 7 + 3 = 10.
  const pf::BitmapDataPtr body = main->bitmapDataMaster->getTousin((type - 1) * 7 + group);
  if (tousinBmp) {
    pf::showCentred(*tousinBmp, body);
  } else if (ikemenTousin) {
    tousinBmp = pf::showCentredIn(*ikemenTousin, body);
  }

  layOut(stage);
  // The episode buttons need the tree scene, so _init has to come before the first _open.
  if (parentMC) {
    // Bad endings are numbered 12 to a man and start at stage 4, episodes 15 to a man: type 2 at
    // stage 4 gives bad ending 12 + 4 - 3 = 13 and episode 15 + 4 = 19.
    if (stage >= 4 && epBad) epBad->_init(*parentMC, epBadHosei(type, stage), true, false);
    if (ep_btn) ep_btn->_init(*parentMC, epHosei(type, stage), false, false);
  }

  const pf::Value& comp = main->so->data["miniKaiwaComp"][type];
  for (int i = 1; i <= 3; ++i) {
    const auto& btn = kaiwa_btn[i];
    if (!btn) continue;
    // The page before may have left a listener here, so each button starts out unregistered and on
    // its unavailable frame 2.
    taps.removeEventListener(btn.get());
    btn->gotoAndStop(2);
    for (int j = 1; j <= 3; ++j) {
      // Conversations are numbered three to a stage, so the second one of stage 4 is entry 3 * 3 +
      // 2 = 11. A 1 in any of its three sub-entries makes the button available.
      if (comp[(stage - 1) * 3 + i][j].toInt() != 1) continue;
      btn->gotoAndStop(1);
      taps.addEventListener(btn, [this, i](pf::MouseEvent&) { _kaiwaSaisei(i); });
    }
  }
}

// Stages 1 to 3 have no bad ending; from stage 4 the buttons move up to make room for it, and
// beside the episode button except at the final stages, where it keeps the art's place.
void profilePack::layOut(int stage) {
  const bool withBad = stage >= 4;
  if (epBad) {
    epBad->setVisible(withBad);
    // At stage 5 the button moves to x -15, at stage 6 it returns to the art's x; setting both
    // cases undoes what an earlier page left.
    if (withBad) epBad->setX(finalStage(stage) ? epBadArtX_ : -15);
  }
  if (ep_btn) ep_btn->setY(withBad ? 221 : 247);
  for (int i = 1; i <= 3; ++i) {
    if (kaiwa_btn[i]) kaiwa_btn[i]->setY(withBad ? 300 : 356);
  }
}

void profilePack::showFigure(bool figure) {
  _mode = figure ? 1 : 2;
  if (_ikemen) _ikemen->setVisible(figure);
  if (ikemenhaikei) ikemenhaikei->setVisible(figure);
  if (ikemenTousin) ikemenTousin->setVisible(!figure);
}

void profilePack::_zentai_open() {
  // In mode 2 the argument is true and the figure comes back; in mode 1 it is false and the
  // full-body picture shows.
  showFigure(_mode == 2);
  main->soundMaster->playSE("button");
}

void profilePack::_kaiwaSaisei(int i) {
  main->soundMaster->playSE("button");
  if (parentMC) parentMC->_open_replayKaiwa(nowType, nowNo, i);
}

void profilePack::_remove() {
  MyClickManager& taps = *main->myClickManager;
  taps.removeEventListener(zentai_btn.get());
  for (int i = 1; i <= 3; ++i) taps.removeEventListener(kaiwa_btn[i].get());
  if (ep_btn) ep_btn->_remove();
  if (epBad) epBad->_remove();
}
