/*
 * Prepares and plays the column in which the step happens. _changeHito works out which level the
 * step starts from, places the two pairs, sets each part to its first frame and records the
 * arrangement in stat. The two cues read stat to decide which parts to play, so _changeHito must
 * run before them.
 */
#include "progress/kouhanToru.h"

#include "core/Main.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "progress/kaihouHenkaMaru.h"
#include "progress/kaihouTate.h"
#include "progress/mikaiTate.h"
#include "progress/tukaHenkaMaru.h"

namespace {
constexpr int kRest = 30;  // the rest look of a passing node; vanished or hidden for the others

// Arrangement A stands the pairs at these heights, arrangement B at the second two.
constexpr double kUpperA = 12, kLowerA = 184, kUpperB = 0, kLowerB = 198;
}  // namespace

kouhanToru::kouhanToru() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "kouhanToru");
  cap1 = pf::placeInHolder(*this, "cap1", std::make_shared<tukaHenka>());
  set1 = child<pf::DisplayObjectContainer>("set1");
  set2 = child<pf::DisplayObjectContainer>("set2");
  set1_sen = pf::placeInHolder(*this, "set1.sen", std::make_shared<kaihouTate>());
  set1_maru = pf::placeInHolder(*this, "set1.maru", std::make_shared<kaihouHenkaMaru>());
  set2_sen = pf::placeInHolder(*this, "set2.sen", std::make_shared<mikaiTate>());
  set2_maru = pf::placeInHolder(*this, "set2.maru", std::make_shared<tukaHenkaMaru>());
}

kouhanToru::~kouhanToru() = default;

void kouhanToru::arrange(bool set1Above, double upperY, double lowerY) {
  if (!set1 || !set2) return;
  // swapChildren is a toggle, so it runs only when the wanted order differs from the one held in
  // idxArray; repeating an arrangement leaves the stacking alone.
  if ((idxArray[1] == 1) != set1Above) {
    std::swap(idxArray[1], idxArray[2]);
    swapChildren(set1.get(), set2.get());
  }
  (set1Above ? set1 : set2)->setY(upperY);
  (set1Above ? set2 : set1)->setY(lowerY);
}

void kouhanToru::_changeHito(int from, int) {
  // If the art lacked one of these parts, stat stays at its initial 0 and both cues do nothing,
  // which lets them use the pointers unchecked.
  if (!cap1 || !set1_sen || !set1_maru || !set2_sen || !set2_maru) return;
  stat = 0;
  const int head = Tables::action_kotei(from);
  cap1->changeHito(head);
  // Branches are three stages long with heads at 4, 7, 10 and 13, so a remainder of 1 means the
  // step leaves the head. From 4, set1 above shows stage 5 as reached and set2 below shows 6.
  if (from % 3 == 1) {
    arrange(true, kUpperA, kLowerA);
    cap1->gotoAndStop(1);
    set1_maru->changeHito(head + 1);
    set1_maru->gotoAndStop(1);
    set1_sen->changNo(head + 1);
    set1_sen->gotoAndStop(1);
    set2_maru->changeHito(head + 2);
    set2_maru->gotoAndStop(kRest);
    set2_sen->changNo(head + 1);
    set2_sen->gotoAndStop(kRest);
    // A remainder of 0, the last stage of a branch, matches neither case and leaves stat at 0.
    stat = 1;
  } else if (from % 3 == 2) {
    arrange(false, kUpperB, kLowerB);
    cap1->gotoAndStop(kRest);
    // From stage 5 the head is still 4, but now the passing node above shows 5 and the reached
    // node below shows 6.
    set2_maru->changeHito(head + 1);
    set1_maru->changeHito(head + 2);
    set1_maru->gotoAndStop(1);
    set1_sen->changNo(head + 1);
    set1_sen->gotoAndStop(1);
    set2_maru->gotoAndStop(kRest);
    set2_sen->changNo(head + 1);
    set2_sen->gotoAndStop(kRest);
    stat = 2;
  }
  // The head goes back on top last, whatever order the pairs were left in.
  raiseToTop(cap1.get());
}

void kouhanToru::_startAnim1() {
  if (stat == 1) {
    cap1->gotoAndPlay(1);
    set1_sen->playWithArrow(1);
  } else if (stat == 2) {
    set1_sen->playWithArrow(1);
    set2_maru->gotoAndPlay(1);
  }
}

void kouhanToru::_startAnim2() {
  if (stat == 1) {
    set1_maru->gotoAndPlay(1);
    // Frame 31 starts the emerging half of this edge, which has rested hidden on frame 30 since
    // _changeHito.
    set2_sen->gotoAndPlay(31);
  } else if (stat == 2) {
    set1_maru->gotoAndPlay(1);
  }
}
