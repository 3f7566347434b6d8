/*
 * Asks for a yes or no on a rewind and carries it out on yes. _init must come first, since _reload
 * and _yes use the scene it stores. _reload then sets the level and tickets that _yes will apply,
 * and _open makes the buttons answer.
 */
#include "progress/badresetPop.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"
#include "progress/BadResetScene.h"
#include "progress/badresetMC.h"

badresetPop::badresetPop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "badresetPop");
  yes_btn = child<pf::MovieClip>("_dialog.yes_btn");
  no_btn = child<pf::MovieClip>("_dialog.no_btn");
}

void badresetPop::_init(BadResetScene& scene) {
  parentMC = &scene;
  MyClickManager& clicks = *main->myClickManager;
  clicks.addEventListener(yes_btn, [this](pf::MouseEvent&) { _yes(); });
  clicks.addEventListener(no_btn, [this](pf::MouseEvent&) { _no(); });
  // Measured here because each _reload changes the mask's height.
  const auto mask = getChildByPath("_dialog._heart._mask");
  fullHeight = mask ? mask->height() : 0;
}

void badresetPop::_reload(int n, int tickets) {
  if (auto dialog = child<pf::DisplayObjectContainer>("_dialog")) {
    badresetMC::showLevel(*dialog, *parentMC, n, tickets, fullHeight);
  }
  imaNo = n;
  imaKosu = tickets;
}

void badresetPop::_open() {
  gotoAndPlay(1);
  stat = 1;
  setVisible(true);
}

void badresetPop::close() {
  main->soundMaster->playSE("zibunclick");
  gotoAndPlay(kCloseFrame);
  stat = 0;
}

void badresetPop::_yes() {
  // Closing sets stat to 0 while the handlers stay registered, so a double tap cannot grant the
  // tickets twice.
  if (stat != 1) return;
  close();
  parentMC->stat = 1;
  // Leaves the granted count with the scene, next to the state change that tells it a rewind was
  // chosen.
  parentMC->getKosu = imaKosu;
  // The prize first: the rewind's flush stores both.
  pf::Value& data = main->so->data;
  data["feverticket"] = data["feverticket"].toInt() + imaKosu;
  main->_ikemen_totyureset(imaNo);
}

void badresetPop::_no() {
  if (stat != 1) return;
  close();
}
