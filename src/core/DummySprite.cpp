/*
 * Lends a container a hidden rectangle as its hit area and takes it back.
 */
#include "core/DummySprite.h"

void DummySprite::_start(pf::DisplayObjectContainer& user, double x, double y, double width, double height,
                         int layer) {
  user.addChildAt(self(), layer);
  clear();
  addRect({x, y, width, height}, 0xFFFFFFFF);
  setVisible(false);
  user.setHitArea(self());
}

void DummySprite::_remove() {
  pf::DisplayObjectContainer* user = parent();
  if (!user) return;
  // Holds a reference so that leaving the parent cannot destroy this object before clear runs.
  const auto keep = self();
  if (user->hitArea().get() == this) user->setHitArea(nullptr);
  user->removeChild(this);
  clear();
}
