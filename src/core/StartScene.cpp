/*
 * Building the scene stops the current tune if a Main exists.
 */
#include "core/StartScene.h"

#include "core/Main.h"
#include "core/SoundMaster.h"

StartScene::StartScene() {
  if (Main* m = Main::getInstance()) m->soundMaster->stopBGM();
}
