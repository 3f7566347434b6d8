/*
 * Shows a sub-screen at the origin, or hides it and parks it at x 5000.
 */
#include "core/BaseScene.h"

#include "core/Main.h"

BaseScene::BaseScene(int totalFrames) : pf::MovieClip(totalFrames), main(Main::getInstance()) {}

void BaseScene::_open() {
  setPosition(0, 0);
  setVisible(true);
}

void BaseScene::_close() {
  setX(5000);
  setVisible(false);
}
