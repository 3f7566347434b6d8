/*
 * Confirms the chosen man and moves on to the game scene, or closes again on no. _start both opens
 * the popup and registers its buttons, so each opening needs a matching _remove_event, made by
 * _kettei or through the named operation set up in the constructor.
 */
#include "progress/charSelectKakuninPop.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/Pro.h"
#include "core/SceneController.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"
#include "progress/SelectScene.h"

charSelectKakuninPop::charSelectKakuninPop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "charSelectKakuninPop");
  _base = child<pf::MovieClip>("_dialog._base");
  yes_btn = child<pf::MovieClip>("_dialog.yes_btn");
  no_btn = child<pf::MovieClip>("_dialog.no_btn");
  setOperation("_remove_event", [this] { _remove_event(); });
}

void charSelectKakuninPop::_start(int type) {
  myType = type;
  setVisible(true);
  gotoAndPlay(kOpenFrame);
  // The man type doubles as the frame number of the base picture.
  _base->gotoAndStop(type);
  if (parent()) parent()->raiseToTop(this);
  MyClickManager& clicks = *main->myClickManager;
  clicks.addEventListener(yes_btn, [this](pf::MouseEvent&) { _kettei(); });
  clicks.addEventListener(no_btn, [this](pf::MouseEvent&) { _cancel(); });
}

void charSelectKakuninPop::_remove_event() {
  MyClickManager& clicks = *main->myClickManager;
  clicks.removeEventListener(yes_btn.get());
  clicks.removeEventListener(no_btn.get());
}

void charSelectKakuninPop::_kettei() {
  main->soundMaster->playSE("kare");
  // Dropped at once so that a further tap can neither choose again nor cancel during the scene
  // change.
  _remove_event();
  // Stored before the scene change is requested, so the choice is in place whenever the next scene
  // is built.
  main->pro->hinan_human = myType;
  // The popup holds where it stands while the curtain covers the screen.
  main->sceneController->toScene("GameScene");
}

void charSelectKakuninPop::_cancel() {
  main->soundMaster->playSE("back");
  gotoAndPlay(kCloseFrame);
}
