#pragma once

// Shared art-library bitmaps by family and index, created on first request.
class BitmapDataMaster {
 public:
  BitmapDataMaster() = default;
};
