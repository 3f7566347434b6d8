/*
 * Winds a scene down through the application object, which must exist with its sound and tap
 * services; advertising is optional.
 */
#include "core/IFScene.h"

#include "core/AdApi.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"

void SceneClip::standBy() {
  stopLoop();
  Main& main = *Main::getInstance();
  if (main.adManager) main.adManager->_adStopAll();
  main.soundMaster->stopBGM();
}

void SceneClip::leave() {
  standBy();
  Main::getInstance()->myClickManager->removeEventListenerAll(this);
}
