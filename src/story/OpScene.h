#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/IFScene.h"
#include "story/ConversationPanel.h"
#include "story/ScriptRow.h"
#include "story/StoryPortrait.h"

class Main;
class TextWrite;
class backLogPop;

// Top-level scene: the opening story of "opening.txt", one row per tap in the conversation
// panel, with the row's plate, text size, shake, sound, tune and background, a backlog,
// sharing and a skip button; at its end the game hub.
//
// The heroine's names and the man type come from the working copies of Pro: during the
// opening phase the save data holds neither.
class OpScene : public SceneClip {
 public:
  static constexpr double kSmallSize = 17;
  static constexpr int kCoverFrames = 100;  // the cover fades by 0.01 a frame

  OpScene();
  ~OpScene() override;

  void _start() override;
  void play_loop() override;
  void _remove() override;
  void _taiki() override;
  void _fukki() override;

  // Tap handlers.
  void firstTap();
  void advance();
  void skip();
  void openBackLog();
  void share();

  Main& main;
  std::unique_ptr<TextWrite> textWrite;
  std::shared_ptr<backLogPop> back_log;
  int stat = 0;
  bool startFlg = false;
  bool fadeFlg = false;
  int _idx = 0;
  std::vector<ScriptRow> kaiwaArray;
  int _type = 0;
  bool sinsaCheck = false;
  int hosei = 0;

  ConversationPanel& panel() { return panel_; }
  const std::shared_ptr<pf::DisplayObjectContainer>& haikei() const { return haikei_; }
  const std::shared_ptr<pf::Bitmap>& backgroundPicture() const { return background_.picture(); }

 private:
  void startOpening();
  void presentRow(const ScriptRow& row);
  StoryNames names() const;

  ConversationPanel panel_;
  std::shared_ptr<pf::DisplayObjectContainer> haikei_;
  std::shared_ptr<pf::DisplayObject> fadeMC_;
  std::shared_ptr<pf::DisplayObject> skip_btn_;
  StoryPicture background_;
  int coverFrames_ = 0;
};
