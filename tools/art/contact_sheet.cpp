// contact_sheet <out.png> [art directory]
// contact_sheet --run <out.png> <snapshots.txt>
//
// The art library's sheet: every symbol of the art manifest in one PNG, a grid of cells, each
// with the symbol on a checkerboard (so transparent parts show), scaled to fit, with its name
// and kind beneath. Clips show frame 1 with their own visibility and position set aside, so a
// clip that parks itself off-screen on frame 1 still shows. Exits with 1 when the manifest has
// errors (the sheet is still written).
//
// A run's sheet (--run): the pictures a scripted run took, in the order its list of snapshots
// gives them (one line each: the file, relative to the list's folder, a tab, and a caption),
// each captioned with its name and the caption. Exits with 1 when a picture cannot be read
// (its cell stays empty; the sheet is still written).
//
// Both use the headless back end (no window); bad usage exits with 2.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "SheetGrid.h"
#include "platform/ArtLibrary.h"
#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

namespace {

int symbolSheet(const std::string& out, const std::string& dir) {
  pf::ArtLibrary library;
  const bool clean = library.load(dir);
  const auto& names = library.symbols();
  if (names.empty()) {
    std::cerr << "contact_sheet: the manifest in " << dir << " holds no symbol\n";
    return 1;
  }
  std::vector<sheet::Cell> cells;
  for (const std::string& name : names) {
    sheet::Cell cell{nullptr, name, ""};
    if (auto obj = library.createObject(name)) {
      if (auto clip = std::dynamic_pointer_cast<pf::MovieClip>(obj)) {
        clip->stop();
        clip->setVisible(true);
        clip->setPosition(0, 0);
        cell.detail = "clip · " + std::to_string(clip->totalFrames()) + (clip->totalFrames() == 1 ? " frame" : " frames");
      } else if (auto bmp = library.bitmap(name)) {
        cell.detail = "bitmap · " + std::to_string(bmp->width()) + "×" + std::to_string(bmp->height());
      }
      cell.picture = obj;
    }
    cells.push_back(std::move(cell));
  }
  std::string summary;
  if (!sheet::write(cells, sheet::Layout{}, out, summary)) return 1;
  std::cout << "contact_sheet: " << names.size() << " symbols, " << summary << ": " << out << "\n";
  return clean ? 0 : 1;
}

int runSheet(const std::string& out, const std::string& list) {
  std::ifstream in(list, std::ios::binary);
  if (!in) {
    std::cerr << "contact_sheet: cannot read the list of snapshots " << list << "\n";
    return 1;
  }
  const std::filesystem::path folder = std::filesystem::path(list).parent_path();
  std::vector<sheet::Cell> cells;
  bool clean = true;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    const std::filesystem::path file = line.substr(0, tab);
    sheet::Cell cell{nullptr, file.stem().string(), tab == std::string::npos ? "" : line.substr(tab + 1)};
    const std::filesystem::path path = file.is_absolute() ? file : folder / file;
    if (auto picture = pf::BitmapData::loadPng(path.string())) {
      cell.picture = pf::make<pf::Bitmap>(picture);
    } else {
      clean = false;  // loadPng said why
      cell.detail += " (unreadable)";
    }
    cells.push_back(std::move(cell));
  }
  if (cells.empty()) {
    std::cerr << "contact_sheet: the list " << list << " names no picture\n";
    return 1;
  }
  sheet::Layout layout;
  layout.pictureWidth = 200;
  layout.pictureHeight = 300;
  layout.shape = 2.5;
  layout.maxColumns = 10;
  layout.checkerboard = false;
  std::string summary;
  if (!sheet::write(cells, layout, out, summary)) return 1;
  std::cout << "contact_sheet: " << summary << ": " << out << "\n";
  return clean ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--run" && argc == 4) return runSheet(argv[2], argv[3]);
  if (argc < 2 || argc > 3 || first.rfind("--", 0) == 0) {
    std::cerr << "usage: contact_sheet <out.png> [art directory]\n"
                 "       contact_sheet --run <out.png> <snapshots.txt>\n";
    return 2;
  }
  return symbolSheet(first, argc > 2 ? argv[2] : pf::ArtLibrary::defaultDirectory());
}
