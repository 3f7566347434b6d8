/*
 * Runs a popup clip whose two pages share one dialog and whose opening and closing are played by
 * its own timeline. setHuman stores the type and stage, then _open sets the title, hooks the
 * buttons and selects the first tab; _change opens the chosen page with the stored values. _back
 * starts the closing, which ends in the operation registered as "_closeEnd". _init comes before
 * the first showing, because it hands over the tree that the profile page and _back use.
 */
#include "progress/syousaiPop.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "platform/TextField.h"
#include "progress/TreeScene.h"
#include "progress/hitorigotoPack.h"
#include "progress/profilePack.h"

namespace {

constexpr int kHeldOpen = 14;
constexpr int kClosingFrom = 15;

}  // namespace

syousaiPop::syousaiPop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "syousaiPop");
  _dialog = child<pf::MovieClip>("_dialog");
  if (_dialog) {
    if (auto title = _dialog->getChildByName("typeTitle_txt")) title->setMouseEnabled(false);
    changeBtn1 = _dialog->child<pf::MovieClip>("changeBtn1");
    changeBtn2 = _dialog->child<pf::MovieClip>("changeBtn2");
    back_btn = _dialog->getChildByName("back_btn");
    profile_pack = pf::placeInHolder(*_dialog, "profile_pack", std::make_shared<profilePack>());
    hitorigoto_pack = pf::placeInHolder(*_dialog, "hitorigoto_pack", std::make_shared<hitorigotoPack>());
  }
  setOperation("_closeEnd", [this] { _closeEnd(); });
}

syousaiPop::~syousaiPop() = default;

void syousaiPop::_init(TreeScene& tree) {
  parentMC = &tree;
  if (profile_pack) profile_pack->_init(tree);
}

// Position 0, 0 brings the popup back from kParkedX, where the last closing left it. The values
// are stored before _open, which reads them for the title and the page.
void syousaiPop::setHuman(int type, int stage) {
  setPosition(0, 0);
  if (auto* screen = parent()) screen->raiseToTop(this);
  nowType = type;
  nowNo = stage;
  _open();
}

void syousaiPop::_open() {
  if (_dialog) {
    if (auto title = _dialog->child<pf::TextField>("typeTitle_txt")) {
      title->setText(main->_tables->getIkeSinkoName(nowType, nowNo));
    }
  }
  MyClickManager& taps = *main->myClickManager;
  taps.addEventListener(back_btn, [this](pf::MouseEvent&) { _back(); });
  taps.addEventListener(changeBtn1, [this](pf::MouseEvent&) { _change(1); });
  taps.addEventListener(changeBtn2, [this](pf::MouseEvent&) { _change(2); });
  gotoAndPlay(2);
  // Without this reset, _change(1) would return early after a closing on tab 1 and leave the
  // former stage's page up. It also means that an opening plays the button sound.
  selectNo = 0;
  _change(1);
}

void syousaiPop::_change(int n) {
  if (n == selectNo) return;
  main->soundMaster->playSE("button");
  selectNo = n;
  if (changeBtn1) changeBtn1->gotoAndStop(n == 1 ? 2 : 1);
  if (changeBtn2) changeBtn2->gotoAndStop(n == 2 ? 2 : 1);
  if (profile_pack) profile_pack->setVisible(n == 1);
  if (hitorigoto_pack) hitorigoto_pack->setVisible(n == 2);
  if (n == 1 && profile_pack) profile_pack->_open(nowType, nowNo);
  if (n == 2 && hitorigoto_pack) hitorigoto_pack->_open(nowType, nowNo);
}

void syousaiPop::_back() {
  // Not while the popup opens or closes.
  if (currentFrame() != kHeldOpen) return;
  gotoAndPlay(kClosingFrom);
  if (parentMC) parentMC->_close_syousai();
  main->soundMaster->playSE("button");
}

// The monologue page is removed here and not in _back, so it stays up while the closing plays.
void syousaiPop::_closeEnd() {
  setX(kParkedX);
  if (hitorigoto_pack) hitorigoto_pack->_remove();
}

void syousaiPop::_remove() {
  MyClickManager& taps = *main->myClickManager;
  taps.removeEventListener(back_btn.get());
  taps.removeEventListener(changeBtn1.get());
  taps.removeEventListener(changeBtn2.get());
  if (profile_pack) profile_pack->_remove();
}
