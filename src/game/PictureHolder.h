#pragma once

#include <memory>
#include <string_view>

#include "core/BitmapDataMaster.h"
#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;

// A library clip that shows one picture of a bitmap family, centred on its origin: built on
// its symbol, it empties itself and shows its first picture; `_setBmp` shows another one of the
// family in place. A picture the family lacks (type 0, say) shows nothing.
class PictureHolder : public pf::MovieClip {
 public:
  using Family = BitmapDataMaster::Picture (BitmapDataMaster::*)(BitmapDataMaster::Index, BitmapDataMaster::Index);

  void _setBmp(int type, int no);
  const std::shared_ptr<pf::Bitmap>& picture() const { return picture_; }

 protected:
  PictureHolder(std::string_view symbol, Family family, int type, int no);

 private:
  Main* main;
  Family family_;
  std::shared_ptr<pf::Bitmap> picture_;
};
