#include "game/IFEndingHost.h"

#include <algorithm>

#include "platform/ArtLibrary.h"

std::shared_ptr<pf::MovieClip> IFEndingHost::playEndMaeEffect(pf::DisplayObjectContainer& host, bool bad, bool happy) {
  const char* symbol = bad ? "endMaeBadEffect" : happy ? "endMaeHappyEffect" : "endMaeEffect";
  std::shared_ptr<pf::MovieClip> clip = pf::ArtLibrary::shared().createClip(symbol);
  if (!clip) return nullptr;
  clip->setName("end_effect");
  clip->setPosition(-100, -100);
  host.addChild(clip);
  clip->setVisible(true);
  clip->gotoAndPlay(2);
  return clip;
}

void IFEndingHost::placeUnderTop(pf::DisplayObjectContainer& host, const pf::DisplayObjectPtr& part) {
  if (part->parent() != &host) host.addChild(part);
  host.setChildIndex(part.get(), std::max(0, host.numChildren() - 2));
}
