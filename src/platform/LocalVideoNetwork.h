#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/MovieClip.h"
#include "platform/RewardedVideo.h"
#include "platform/Stage.h"

namespace pf {

// The desktop's stand-in for a rewarded-video network: it plays the art clip `LocalVideoAd`
// (360 frames, 15 s at 24 fps) as the topmost overlay of the stage, above the display tree and
// the web views, and takes every pointer event while it plays. The clip says it is a sample,
// shows a countdown in `count_txt` and a close button from the start. A video is available
// once created; plays are silent (the sound setting is recorded). Closing it, or reaching its
// last frame, reports the seconds shown (frames shown ÷ frame rate) of 15, then the finish
// without a call-to-action.
class LocalVideoNetwork : public RewardedVideoNetwork, public StageOverlay {
 public:
  static constexpr int kFrames = 360;
  static constexpr double kLengthSeconds = 15;

  // Refuses (throws std::invalid_argument) keys that are not 24 lower-case hex digits, as a
  // network refuses keys it does not know.
  static std::shared_ptr<LocalVideoNetwork> create(const std::vector<std::string>& appKeys);
  explicit LocalVideoNetwork(std::vector<std::string> appKeys);  // use create()
  ~LocalVideoNetwork() override;

  bool isAdAvailable() override { return true; }
  bool play(const VideoPlayConfig& config) override;

  bool playing() const { return static_cast<bool>(clip_); }
  // The clip on screen while it plays, else null.
  const std::shared_ptr<MovieClip>& clip() const { return clip_; }
  // Whether the last play was asked for without sound.
  bool lastPlayMuted() const { return muted_; }
  const std::vector<std::string>& appKeys() const { return keys_; }

  void drawOverlay(DrawContext& ctx) override;
  bool overlayPress(Point p) override;
  void overlayMove(Point) override {}
  void overlayRelease(Point p) override;
  void overlayCancel() override { closePressed_ = false; }
  bool overlayTakesAll() const override { return playing(); }
  bool overlayCoversOpaquely(const Rect& area) override;

 private:
  bool onClose(Point p) const;
  void step();
  void showCountdown();
  void end();

  std::vector<std::string> keys_;
  std::shared_ptr<MovieClip> clip_;
  std::weak_ptr<Stage> stage_;
  Listener frames_;
  bool muted_ = false;
  bool closePressed_ = false;
};

}  // namespace pf
