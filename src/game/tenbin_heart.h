#pragma once

#include <memory>

#include "platform/MovieClip.h"
#include "platform/TextField.h"

class Main;
class hakariUeHeart;
class hakariYokoName;
class hakariUeName;

// The balance meter in the room header. At stages 1 to 3 two pans carry the plates of the
// stage's two successors and a heart for each answer that leaned their way (up to two); from
// stage 4 on one plate names the man's look group. Both views show the heart meter's points
// (of 300) as a fill and a whole percent. It only displays the save data and redraws only
// what changed since its last draw.
class tenbin_heart : public pf::MovieClip {
 public:
  tenbin_heart();

  void setPer();
  void _loop() {}
  void _remove() {}

  // The view: false while the first half (pans) shows; true for good from stage 4.
  bool kohan = false;
  // What was drawn last (-1 before the first draw).
  int lastLeft = -1;
  int lastRight = -1;
  int lastPoints = -1;

  std::shared_ptr<hakariYokoName> h_name, m_name;
  std::shared_ptr<hakariUeHeart> h_1, h_2, m_1, m_2;
  std::shared_ptr<hakariUeName> _name;
  std::shared_ptr<pf::DisplayObject> _zenhan, _kohan, _mask;
  std::shared_ptr<pf::TextField> per_txt;
  // The fill mask's height at the full 300 points.
  double maskFull = 0;

 private:
  void drawFirstHalf(int type, int stage, int left, int right);
  void drawPoints(int points);

  Main* main;
};
