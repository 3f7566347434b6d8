#pragma once

#include <array>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/MovieClip.h"

class Main;

// The monologue page of one man's stage: eight slots, each showing its monologue once it has
// been collected, and a new mark on each one collected since the page was last viewed. Viewing
// the page clears those marks in the save data.
class hitorigotoBase : public pf::MovieClip {
 public:
  // Where the new mark of each slot (1 to 8) lies, from the page's origin.
  static constexpr std::array<pf::Point, 9> kNewMarkAt{
      {{0, 0}, {-164, 125}, {-148, -48}, {211, -224}, {196, -85}, {65, 152}, {-7, -224}, {191, 46}, {-173, -188}}};

  hitorigotoBase();

  // Sizes the slots: each shows its picture of man type 3 at stage 1, centred on the slot, and
  // later pictures take that place.
  void _init();
  // Fills the slots for that man type and stage, marks the monologues not viewed yet, clears
  // their flags and the stage's unseen count, and flushes.
  void _reload(int type, int stage);
  // Takes every new mark off the page.
  void _remove();

  std::array<std::shared_ptr<pf::Bitmap>, 9> hitoriBmp;
  std::array<std::shared_ptr<pf::MovieClip>, 9> newMC;
  Main* main;
};
