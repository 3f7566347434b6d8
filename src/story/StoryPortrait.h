#pragma once

#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DisplayObject.h"
#include "story/CharacterCode.h"
#include "story/EffectTag.h"

class BitmapDataMaster;

// One shared picture shown in a holder placed in the art (a story's background): the picture
// object is added once, centred on the holder by the first picture, and afterwards only its
// bitmap changes.
class StoryPicture {
 public:
  // Empties the holder and shows `first` centred on it.
  void attach(const std::shared_ptr<pf::DisplayObjectContainer>& holder, pf::BitmapDataPtr first);
  // A missing picture (null) shows nothing.
  void set(pf::BitmapDataPtr bitmap);
  const std::shared_ptr<pf::Bitmap>& picture() const { return picture_; }

 private:
  std::shared_ptr<pf::Bitmap> picture_;
};

// The man's portrait in a story player: four picture layers in the art's holder, back to
// front wig, body, face and glasses, each centred on the holder; his fade-out and the zoom of
// the holder.
class StoryPortrait {
 public:
  static constexpr double kZoomScale = 1.3;
  static constexpr double kZoomY = 616;
  static constexpr double kNormalY = 500;

  // Adds the four layers to the holder (empty).
  explicit StoryPortrait(std::shared_ptr<pf::DisplayObjectContainer> holder);

  void show(const CharacterCode::Layers& layers);
  // A row's tags in their acting order: "<fade>" starts the fade-out; a portrait tag sets the
  // layers (of `type` at `stage`) and, with an expression other than 0, brings the man back
  // unless the cell fades him; "<kakudai>" toggles the zoom after everything else.
  void applyTags(const std::vector<EffectTag>& tags, int type, int stage, BitmapDataMaster& bitmaps,
                 bool happyEnding = false);
  void startFade();
  // After a portrait with an expression: fully opaque again and a running fade stops, unless
  // the row itself fades him.
  void bringBack(bool rowFades);
  // A tap presents the next row: a fade still running ends at once with the man hidden for
  // that row; otherwise he is shown at full opacity before the row's tags act.
  void nextRow();
  // One frame of the fade-out: opacity falls by 1 / fps; hidden on the fps-th frame.
  void step(int fps);
  // Zoomed: scale 1.3 at y 616; normal: scale 1 at y 500.
  void toggleZoom();
  // A new story: unzoomed, opaque, no fade, every layer empty.
  void reset();

  bool fading() const { return fading_; }
  bool zoomed() const { return zoomed_; }
  const std::shared_ptr<pf::DisplayObjectContainer>& holder() const { return holder_; }
  // The layers, back to front.
  const std::shared_ptr<pf::Bitmap>& wig() const { return layers_[0]; }
  const std::shared_ptr<pf::Bitmap>& body() const { return layers_[1]; }
  const std::shared_ptr<pf::Bitmap>& face() const { return layers_[2]; }
  const std::shared_ptr<pf::Bitmap>& glasses() const { return layers_[3]; }

 private:
  std::shared_ptr<pf::DisplayObjectContainer> holder_;
  std::vector<std::shared_ptr<pf::Bitmap>> layers_;
  bool fading_ = false;
  int fadeFrames_ = 0;  // counted, so the last frame lands on 0 exactly
  bool zoomed_ = false;
};
