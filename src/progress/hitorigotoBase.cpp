/*
 * Lays out eight picture slots once, then refills them from the save data for a given man type and
 * stage. The pictures laid at construction fix where each bitmap sits, and later reloads only swap
 * the bitmap data in them. New marks are children of the page, not of the slots, and the flags
 * that call for them are cleared in the same pass, so showing a page also writes to the save.
 */
#include "progress/hitorigotoBase.h"

#include <string>

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "platform/ArtLibrary.h"

namespace {

std::string slot(int i) { return "hitorigoto_" + std::to_string(i); }

}  // namespace

hitorigotoBase::hitorigotoBase() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "hitorigotoBase");
  _init();
}

void hitorigotoBase::_init() {
  for (int i = 1; i <= 8; ++i) {
    auto holder = child<pf::DisplayObjectContainer>(slot(i));
    if (!holder) continue;
    hitoriBmp[i] = pf::showCentredIn(*holder, main->bitmapDataMaster->getHitorigoto(3, 1, i));
    holder->setMouseEnabled(false);
  }
}

void hitorigotoBase::_reload(int type, int stage) {
  pf::Value& data = main->so->data;
  for (int i = 1; i <= 8; ++i) {
    const bool collected = data["hitorigoto"][type][stage][i].toInt() == 1;
    // At the place the first picture gave the slot.
    if (hitoriBmp[i]) {
      // A slot not yet collected gets null picture data, which empties it while the bitmap keeps
      // its place for a later reload.
      hitoriBmp[i]->setBitmapData(collected ? main->bitmapDataMaster->getHitorigoto(type, stage, i) : nullptr);
    }
    if (data["newHitorigoto"][type][stage][i].toInt() != 1) continue;
    if (newMC[i]) newMC[i]->removeFromParent();
    newMC[i] = pf::ArtLibrary::shared().createClip("hukidasiNew");
    if (newMC[i]) {
      newMC[i]->setPosition(kNewMarkAt[i].x, kNewMarkAt[i].y);
      addChild(newMC[i]);
    }
    data["newHitorigoto"][type][stage][i] = 0;
  }
  // Index 0 holds the stage's unseen count, next to the flags at 1 to 8.
  data["newHitorigoto"][type][stage][0] = 0;
  main->so->flush();
}

void hitorigotoBase::_remove() {
  for (auto& mark : newMC) {
    if (mark) mark->removeFromParent();
    mark.reset();
  }
}
