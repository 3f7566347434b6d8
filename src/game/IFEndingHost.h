#pragma once

#include <memory>

#include "platform/MovieClip.h"

// A scene that hosts an ending: the game hub for every kind of ending, the continue checkpoint
// and the bad-end rewind for the episode of the stage just reached. Its operations come in this
// order: `_end_set` records the ending, `_end_kaisi` starts its pre-ending effect, the effect
// clip calls `_end_tukuru` at its cue frame (through the host's named operation of that name,
// `MovieClip::setOperation`), which builds and starts the ending player, and the player calls
// `_result_open` at its end.
class IFEndingMovie;

class IFEndingHost {
 public:
  virtual ~IFEndingHost() = default;
  // A bad or happy ending passes `_type` 0 and its ending number in `_no`; an episode the man
  // type and the stage.
  virtual void _end_set(int _type, int _no, bool _bad = false, bool _happy = false, bool _replay = false) = 0;
  virtual void _end_kaisi() = 0;
  virtual void _end_tukuru() = 0;
  virtual void _result_open() = 0;

  // What every host does with the parts of an ending ---------------------------------------
  // The pre-ending clip of the kind (`endMaeBadEffect`, `endMaeHappyEffect`, else
  // `endMaeEffect`), new, at (-100, -100) on top of the host's children, shown and played from
  // frame 2; named "end_effect". Null (with the library's note on stderr) if the art lacks it.
  static std::shared_ptr<pf::MovieClip> playEndMaeEffect(pf::DisplayObjectContainer& host, bool bad, bool happy);
  // Puts `part` second from the top of the host's children (adding it when it is not one yet),
  // so the pre-ending clip on top plays its last frames over it.
  static void placeUnderTop(pf::DisplayObjectContainer& host, const pf::DisplayObjectPtr& part);
  // The host's ending player in `player`, made on first use from the hub's part table (named
  // "ending_movie", at the origin, `_init` with the host) and put under the top, to be started.
  static IFEndingMovie& placeEndingPlayer(pf::DisplayObjectContainer& host, IFEndingHost& role,
                                          std::shared_ptr<IFEndingMovie>& player);
};
