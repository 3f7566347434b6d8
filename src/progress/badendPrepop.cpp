/*
 * Shows a ticket notice whose heading frame equals the ticket count, and plays its closing frames
 * when OK is tapped.
 */
#include "progress/badendPrepop.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"

badendPrepop::badendPrepop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "badendPrepop");
  _midasi = child<pf::MovieClip>("_dialog._midasi");
  _ok_btn = child<pf::MovieClip>("_dialog._ok_btn");
}

void badendPrepop::_init(BadResetScene& scene, int tickets) {
  parentMC = &scene;
  _midasi->gotoAndStop(tickets);
  main->myClickManager->addEventListener(_ok_btn, [this](pf::MouseEvent&) { _ok(); });
  stat = 1;
}

void badendPrepop::_ok() {
  // The handler stays registered while the notice closes, so stat is what makes a second tap do
  // nothing.
  if (stat != 1) return;
  main->soundMaster->playSE("zibunclick");
  gotoAndPlay(kCloseFrame);
  stat = 0;
}
