/*
 * Shows the story's background picture and the layered portrait, including the portrait's fade and
 * zoom. applyTags carries out a row's cues, step advances a running fade by one frame, and nextRow
 * ends a fade that is still running. They share fading_, fadeFrames_ and zoomed_.
 */
#include "story/StoryPortrait.h"

#include "core/BitmapDataMaster.h"

using pf::showCentred;

void StoryPicture::attach(const std::shared_ptr<pf::DisplayObjectContainer>& holder, pf::BitmapDataPtr first) {
  // Without a holder picture_ stays null, and later calls of set do nothing.
  if (!holder) return;
  picture_ = pf::showCentredIn(*holder, std::move(first));
}

void StoryPicture::set(pf::BitmapDataPtr bitmap) {
  if (picture_) picture_->setBitmapData(std::move(bitmap));
}

StoryPortrait::StoryPortrait(std::shared_ptr<pf::DisplayObjectContainer> holder) : holder_(std::move(holder)) {
  // The layers are added from back to front, and show relies on these indices: wig, body, face,
  // glasses.
  for (int i = 0; i < 4; ++i) {
    layers_.push_back(std::make_shared<pf::Bitmap>());
    if (holder_) holder_->addChild(layers_.back());
  }
}

void StoryPortrait::show(const CharacterCode::Layers& l) {
  showCentred(*layers_[0], l.wig);
  showCentred(*layers_[1], l.body);
  showCentred(*layers_[2], l.face);
  showCentred(*layers_[3], l.glasses);
}

void StoryPortrait::applyTags(const std::vector<EffectTag>& tags, int type, int stage, BitmapDataMaster& bitmaps,
                              bool happyEnding) {
  // Looked up before the loop because bringBack would otherwise cancel the fade that the same row
  // has just started.
  const bool rowFades = EffectTag::has(tags, EffectTag::Kind::Fade);
  for (const EffectTag& t : tags) {
    if (t.kind == EffectTag::Kind::Fade) startFade();
    if (t.kind != EffectTag::Kind::Portrait) continue;
    show(t.code.layers(type, stage, bitmaps, happyEnding));
    // Expression 0 changes the layers but does not bring a hidden portrait back.
    if (t.code.expression != 0) bringBack(rowFades);
  }
  if (EffectTag::has(tags, EffectTag::Kind::Kakudai)) toggleZoom();
}

void StoryPortrait::startFade() {
  fading_ = true;
  fadeFrames_ = 0;
}

void StoryPortrait::bringBack(bool rowFades) {
  if (rowFades || !holder_) return;
  fading_ = false;
  holder_->setAlpha(1);
  holder_->setVisible(true);
}

void StoryPortrait::nextRow() {
  if (!holder_) return;
  if (fading_) {
    // Cuts the fade short: the holder is hidden, with its alpha back at 1 for its next appearance.
    fading_ = false;
    holder_->setAlpha(1);
    holder_->setVisible(false);
    return;
  }
  holder_->setAlpha(1);
  holder_->setVisible(true);
}

void StoryPortrait::step(int fps) {
  if (!fading_ || !holder_) return;
  // A fade lasts fps frames: at 30, alpha is 0.5 after 15 steps. The fallback to 1 avoids dividing
  // by zero.
  const int frames = fps > 0 ? fps : 1;
  ++fadeFrames_;
  holder_->setAlpha(1.0 - static_cast<double>(fadeFrames_) / frames);
  if (fadeFrames_ >= frames) {
    // Sets an exact 0, since the quotient can exceed 1 if fps drops during a fade.
    holder_->setAlpha(0);
    holder_->setVisible(false);
    fading_ = false;
  }
}

void StoryPortrait::toggleZoom() {
  if (!holder_) return;
  zoomed_ = !zoomed_;
  holder_->setScale(zoomed_ ? kZoomScale : 1);
  holder_->setY(zoomed_ ? kZoomY : kNormalY);
}

void StoryPortrait::reset() {
  fading_ = false;
  fadeFrames_ = 0;
  // Goes through toggleZoom so that flag, scale and height return to normal together.
  if (zoomed_) toggleZoom();
  if (holder_) holder_->setAlpha(1);
  show({});
}
