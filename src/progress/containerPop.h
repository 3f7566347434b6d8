#pragma once

#include <memory>

#include "platform/MovieClip.h"

class Main;
class MyScroll;
class TreeScene;
class seikakuMC;

// The scrolling frame of one man's tree on the tree screen: a masked container whose scroll
// list holds the man's chart as its only entry, starting scrolled to its top. On tall displays
// the frame grows by the display's extra height per edge (plus 20): the top and bottom pieces
// move apart and the view grows between them.
class containerPop : public pf::MovieClip {
 public:
  containerPop(TreeScene& tree, int type);
  ~containerPop() override;

  // Steps the scroll list.
  void _loop();
  // The chart leaves the tap registry and the container; the list is dropped.
  void _remove();

  TreeScene* parentMC;
  Main* main;
  // The man type of the chart.
  int myNumber;
  std::unique_ptr<MyScroll> myScroll;
  std::shared_ptr<seikakuMC> listMC;
  double container_def_Y = 0;

 private:
  void stretch();
};
