#pragma once

#include <memory>

#include "core/IFScene.h"
#include "game/IFEndingHost.h"

class Main;
class IFEndingMovie;

// A top-level scene between two parts of a run (the continue checkpoint, the bad-end rewind)
// that plays the episode of the stage just reached and then enters the game hub: the ending
// host's operations both share, and their common life cycle.
class EndingInterlude : public SceneClip, public IFEndingHost {
 public:
  EndingInterlude();
  ~EndingInterlude() override;

  // Plays the normal pre-ending clip of the recorded episode ("henka"), stopping the tune;
  // nothing while none is recorded.
  void _end_kaisi() override;
  // Builds (once) and starts the ending player, second from the top, with the recorded one.
  void _end_tukuru() override;
  // The episode has ended: the pending ending is cleared and the hub follows.
  void _result_open() override;

  // Leaving, and standby: no frame step, ads and tune stopped (leaving also drops every tap
  // registered below the scene).
  void _remove() override;
  void _taiki() override;
  void _fukki() override;

  // The recorded ending: its number (0: none), kind, whether it is new and a replay.
  int end_no = 0;
  bool end_bad = false;
  bool end_happy = false;
  bool new_movie = false;
  bool replayFlg = false;
  std::shared_ptr<pf::MovieClip> end_effect;
  std::shared_ptr<IFEndingMovie> ending_movie;

  Main* main;

 protected:
  // Records the ending and marks it collected; true when it was not collected before.
  bool markEnding(int type, int no, bool bad, bool happy, bool replay);
  // Stores the recorded ending as pending (`endNo`, `is_happy`, `is_bad`, and `is_new` when
  // asked) and flushes.
  void storePending(bool withIsNew);
  // Steps the ending player when there is one.
  void stepEndingMovie();
};
