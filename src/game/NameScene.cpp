/*
 * Opens the kana keyboard on a tap and passes it each frame while it exists. The keyboard is
 * created on the first tap and kept until _remove() tears it down.
 */
#include "game/NameScene.h"

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"

NameScene::NameScene() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "NameScene");
  header = child<pf::MovieClip>("header");
  name_btn = child<pf::MovieClip>("name_btn");
  hosei = (main->displayHeight - Main::stageHeight) / 2;
  // Moves the header up by half the extra display height, for example 40 px when the display is 80
  // px taller than the stage.
  header->setY(header->y() - hosei);
  header->setMouseEnabled(false);
  header->setMouseChildren(false);
  for (const char* field : {"ue_txt", "center_txt", "sita_txt"}) {
    if (auto f = getChildByName(field)) f->setMouseEnabled(false);
  }
}

NameScene::~NameScene() = default;

void NameScene::_start() {
  main->myClickManager->addEventListener(name_btn, [this](pf::MouseEvent&) { _nameButton(); });
  startLoop();
  if (main->ad_fotter) main->ad_fotter->_start();
}

void NameScene::play_loop() {
  if (name_pop) name_pop->_loop();
}

void NameScene::_nameButton() {
  // Further taps keep the existing keyboard, with what was typed, and just play the sound.
  if (!name_pop) {
    name_pop = std::make_shared<Input_Pop>();
    name_pop->setName("name_pop");
    name_pop->setPosition(0, 0);
    addChild(name_pop);
    // _start() empties the entries, so the stored names are loaded after it.
    name_pop->_start();
    name_pop->arakazime();
  }
  main->soundMaster->playSE("button");
}

void NameScene::_remove() {
  leave();
  if (name_pop) {
    name_pop->_remove();
    name_pop->removeFromParent();
    name_pop.reset();
  }
}

void NameScene::_taiki() { standBy(); }

void NameScene::_fukki() { startLoop(); }
