#pragma once

#include <string>
#include <vector>

#include "platform/DisplayObject.h"

// One picture sheet: cells in a grid, each a picture scaled to fit its area (never more than
// twice its size), centred, with up to two caption lines beneath, drawn headless into one PNG.
// The art library's contact sheet and a scripted run's sheet of snapshots both use it.
namespace sheet {

struct Cell {
  pf::DisplayObjectPtr picture;  // null: an empty area (the captions still show)
  std::string title;             // the first caption line
  std::string detail;            // the second, smaller
};

struct Layout {
  double pictureWidth = 220;   // the largest picture area of a cell
  double pictureHeight = 220;
  double shape = 1.5;          // columns are about sqrt(cells * shape)
  int maxColumns = 24;
  bool checkerboard = true;    // behind each picture, so transparent parts show
};

// Draws the cells into `out`; false (the reason on stderr) when it cannot be written. `summary`
// says how many cells in what grid.
bool write(const std::vector<Cell>& cells, const Layout& layout, const std::string& out, std::string& summary);

}  // namespace sheet
