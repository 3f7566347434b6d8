/*
 * Stacks an ending's display parts in the host: a fresh pre-ending clip goes on top, and the
 * reused player slides in beneath it.
 */
#include "game/IFEndingHost.h"

#include <algorithm>

#include "game/HubParts.h"
#include "game/IFEndingMovie.h"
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
  // Counted after the add: a new part among five children moves from index 4 to 3, putting the
  // former top back above it; a lone part stays at 0.
  host.setChildIndex(part.get(), std::max(0, host.numChildren() - 2));
}

IFEndingMovie& IFEndingHost::placeEndingPlayer(pf::DisplayObjectContainer& host, IFEndingHost& role,
                                               std::shared_ptr<IFEndingMovie>& player) {
  if (!player) {
    player = hubParts().endingMovie();
    player->setName("ending_movie");
    player->setPosition(0, 0);
    host.addChild(player);
    player->_init(role);
  }
  // Needed on reuse too, since each new pre-ending clip is added on top.
  placeUnderTop(host, player);
  return *player;
}
