/*
 * Times a view's two cues and its end by counting frames while `stat` is 1.
 */
#include "progress/EvolutionView.h"

#include "core/Main.h"
#include "platform/ArtLibrary.h"
#include "progress/sinkaEffect.h"

namespace {
constexpr int kFadeOut = 4;  // the host's state that fades it out
}  // namespace

EvolutionView::EvolutionView(std::string_view symbol) : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, symbol);
}

void EvolutionView::_loop() {
  if (stat != 1) return;
  ++sinkoCnt;
  const int fps = main->fps;
  // At 30 frames a second the cues fall on counts 30 and 90, the end on 210.
  if (sinkoCnt == fps) {
    cue1();
  } else if (sinkoCnt == 3 * fps) {
    cue2();
  } else if (sinkoCnt == 7 * fps) {
    stat = 2;
    if (parentMC) parentMC->_setStat(kFadeOut);
  }
}
