/*
 * Waits for one tap on its button, then calls the hub's _end_kaisi, hides itself and takes its
 * click listener off.
 */
#include "game/replayEndPop.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "game/GameScene.h"
#include "platform/ArtLibrary.h"

replayEndPop::replayEndPop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "replayEndPop");
  go_btn = child<pf::DisplayObject>("go_btn");
}

void replayEndPop::_init(GameScene& hub) {
  parentMC = &hub;
  main->myClickManager->addEventListener(go_btn, [this](pf::MouseEvent&) { go(); });
  stat = 1;
}

void replayEndPop::go() {
  parentMC->_end_kaisi();
  stat = 0;
  setVisible(false);
  _remove();
  main->soundMaster->playSE("button");
}

// The listener captures this popup, so it must be removed before the popup is destroyed.
void replayEndPop::_remove() { main->myClickManager->removeEventListener(go_btn.get()); }
