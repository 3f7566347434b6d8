#pragma once

#include <array>
#include <memory>

#include "platform/MovieClip.h"

class HeyaScene;
class Main;

// A monologue bubble of the room: one of the eight monologues of the man's type and stage,
// shown at the spot that monologue belongs to. It waits until the finger collects it (`_start`)
// or a conversation trigger clears it (`kyouseiReset`); either way it plays its vanish clip,
// whose end (`_syuryo`) frees its spot and hides it, and a collected one then sends a heart.
// One object per bubble, never reused; the room removes it once hidden.
class kaisyuHukidasi : public pf::MovieClip {
 public:
  // Open bubbles per spot: index 0 is never a spot (it holds 100), 1 to 5 the spots.
  using SpotCounts = std::array<int, 6>;
  // A spot's box, both ends included (room coordinates).
  struct Box {
    int x0, x1, y0, y1;
  };

  kaisyuHukidasi();

  // Binds the room and shows the bubble. Number 0: a new bubble, its monologue chosen from the
  // room's spot counts and placed at random in its spot's box; 1 to 8: that saved monologue at
  // (x, y). Either way its spot counts one more.
  void _init(HeyaScene& owner, int no = 0, double x = 0, double y = 0);
  // Collected: marks the monologue heard (the first time) and vanishes.
  void _start();
  // Cleared by a conversation trigger: vanishes, recording nothing and sending no heart.
  void kyouseiReset();
  // The end of the vanish: frees the spot, hides, and a collected bubble sends its heart.
  void _syuryo();
  void _loop() {}
  // 0 waiting, 1 collected or cleared.
  int _is_stat() const { return stat; }
  int _konkaiNo() const { return konkaiNo; }

  // The spot a monologue belongs to, and a spot's box.
  static int spotOf(int no);
  static Box boxOf(int spot);
  // The monologue of a new bubble: one of the spot with the fewest open bubbles (the lowest
  // spot on a tie), drawn among the monologues of all such spots when several tie.
  static int chooseMonologue(const SpotCounts& counts);

  HeyaScene* owner = nullptr;
  int type = 0;
  int stage = 0;
  int konkaiNo = 0;
  int spot = 0;
  int stat = 0;
  // Cleared, not collected.
  bool kyouseiFlg = false;
  std::shared_ptr<pf::MovieClip> _syutugen, _yurayura;
  // The vanish clip while it plays.
  std::shared_ptr<pf::MovieClip> kieru;

 private:
  void vanish();

  Main* main;
};
