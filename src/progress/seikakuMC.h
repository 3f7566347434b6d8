#pragma once

#include <array>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;
class TreeScene;
class containerPop;
class miniDummy;
class seikakuCapcel;
class seikakuHeartDummy;

// The personality tree of one man, as the tree screen shows it in a scroll frame: the 15
// stages as node frames with thumbnails of the looks obtained, the 14 edges, a happy-ending
// heart under each final stage and a badge of unseen monologues on each node. For the current
// man it also marks the current stage, the route of this run and the next possible steps, and
// veils what the run can no longer reach. It reads the save data when it is built and writes
// nothing.
class seikakuMC : public pf::MovieClip {
 public:
  // `frame` and `tree` are optional (a chart without them takes no taps); the tree is kept only
  // with a frame.
  explicit seikakuMC(int type, containerPop* frame = nullptr, TreeScene* tree = nullptr);
  ~seikakuMC() override;

  // Builds every picture, then loads the save data (`_reload`).
  void _init();
  void _reload();
  // Refreshes the unseen-monologue badges.
  void _reloadHitorigoto();
  // Veils the thumbnails and hearts the current run can no longer reach.
  void erandenai_kesu();
  // A node frame's tap: the tree opens the stage's detail popup.
  void _touchEvent(int stage);
  int _type() const { return myNumber; }
  // Every node frame and heart leaves the tap registry.
  void _remove();

  // The tap filter of the chart's nodes and hearts: a release counts only when the frame's scroll
  // list says it ends a tap (soon after the press and near it), so a drag opens nothing.
  bool countsAsTap(const pf::MouseEvent& e) const;

  // One tree edge, in the order the chart builds them, with its picture ("barBit" from "_" to).
  struct Edge {
    int from;
    int to;
    std::shared_ptr<pf::Bitmap> barBit;
  };

  int myNumber;
  containerPop* parentMC = nullptr;
  TreeScene* grandParentMC = nullptr;
  Main* main;
  std::array<Edge, 14> edges;
  // Links from the final stages to their hearts, by heart (1 to 4).
  std::array<std::shared_ptr<pf::Bitmap>, 5> happyBar;
  // By stage (1 to 15) and by heart (1 to 4).
  std::array<std::shared_ptr<seikakuCapcel>, 16> caps;
  std::array<std::shared_ptr<miniDummy>, 16> cars;
  std::array<std::shared_ptr<pf::MovieClip>, 16> badges;
  std::array<std::shared_ptr<seikakuHeartDummy>, 5> hearts;

 private:
  bool isCurrentMan() const;
  int evoMemory(int level) const;
  // The edge from `a` to `b`, or null (with a line on stderr) when the tree has none.
  Edge* edge(int a, int b, const char* what);
  // A picture shown in its holder (nothing when the art lacks the holder).
  static void show(const std::shared_ptr<pf::Bitmap>& picture, pf::BitmapDataPtr bitmap);
  void drawRoute();
  void drawNextSteps();
};
