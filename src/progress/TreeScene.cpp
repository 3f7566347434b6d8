#include "progress/TreeScene.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "game/GameScene.h"
#include "platform/ArtLibrary.h"

TreeScene::TreeScene() { pf::ArtLibrary::shared().build(*this, "TreeScene"); }

void TreeScene::_start() {
  // The whole screen is the back button; a large area does not darken.
  main->myClickManager->addEventListener(self(), [this](pf::MouseEvent&) { _modoru(); });
  main->myClickManager->setDownMeido(this, 0);
  stat = 1;
}

void TreeScene::_modoru() {
  stat = 0;
  if (parentMC) parentMC->close_treeTw();
  _remove_event();
  main->soundMaster->playSE("button");
  main->soundMaster->stopBGM();
  main->soundMaster->playBGM("heya_bgm");
}

void TreeScene::_remove_event() { main->myClickManager->removeEventListener(this); }
