#include "services/AdManager.h"

#include "core/Main.h"

std::shared_ptr<IFAd> AdManager::addFotter() {
  auto slot = std::make_shared<Ad>(main.displayWidth, 100);
  slots_.push_back(slot);
  return slot;
}

std::shared_ptr<IFAd> AdManager::addRectangle(int width) {
  auto slot = std::make_shared<Ad>(width, 500 * width / 600);
  slots_.push_back(slot);
  return slot;
}

void AdManager::_adStopAll() {
  for (auto& s : slots_) s->_stop();
}
