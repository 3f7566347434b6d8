#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/IFEndingMovie.h"
#include "platform/Event.h"
#include "platform/Tween.h"
#include "story/ConversationPanel.h"
#include "story/ScriptRow.h"
#include "story/StoryPortrait.h"

class Main;
class IFEndingHost;
class TextWrite;
class backLogPop;
class kaiwaPrePop;

// The overlay that plays one episode, happy ending or bad ending for its host (the game hub,
// the continue checkpoint or the bad-end rewind): a heading with the man's personality name
// and a title band until the first tap, then the story row by row in the conversation panel
// with the man's portrait, backgrounds, tunes, sounds and presents from the rows' own cells, a
// backlog, sharing and, for a story seen before, a skip button. At the end it shows the cover
// in the kind's colour and hands back with the host's `_result_open`, once per story.
//
// The heroine's names come from the working copies of Pro (the opening's first episode plays
// before the save holds them), the man type from the story's number.
class endingMovie : public IFEndingMovie {
 public:
  static constexpr double kSmallSize = 20;
  static constexpr double kHeadingSeconds = 0.5;
  static constexpr double kCoverSeconds = 1;
  static constexpr int kClosingTuneFadeMs = 500;

  endingMovie();
  ~endingMovie() override;

  void _init(IFEndingHost& host) override;
  void _setEndingNo(int no, bool bad, bool happy, bool isNew, bool replay) override;
  void _loop() override;
  void _remove() override;
  bool _is_replay() const override { return isReplay; }

  // Tap handlers.
  void firstTap();
  void advance();
  void skip();
  void openBackLog();
  void share();

  // The story: its number and kind, whether it is seen for the first time or replayed from
  // the tree, and the man type and stage it belongs to (a happy ending: the branch head).
  int endingNo = 0;
  bool isBad = false;
  bool isHappy = false;
  bool isNew = false;
  bool isReplay = false;
  int myType = 0;
  int myStage = 0;

  Main& main;
  IFEndingHost* parentMC = nullptr;
  std::unique_ptr<TextWrite> textWrite;
  std::shared_ptr<backLogPop> back_log;
  std::shared_ptr<kaiwaPrePop> prePop;
  std::vector<ScriptRow> kaiwaArray;
  bool startFlg = false;
  int _idx = 0;
  // The backlog kind of the row being logged (0 between rows).
  int name_type = 0;
  bool sinsaCheck = false;
  int hosei = 0;

  ConversationPanel& panel() { return panel_; }
  StoryPortrait& portrait() { return *portrait_; }
  const std::shared_ptr<pf::Bitmap>& backgroundPicture() const { return background_.picture(); }
  // The closing cover runs its fade.
  bool closing() const { return coverTween_ && coverTween_->isPlaying(); }

 private:
  struct Story {
    int type = 0;
    int stage = 0;
    std::string title;
  };
  Story lookUpStory();
  void showHeading(const Story& story);
  void resetForStory(const Story& story);
  void loadRows(const Story& story);
  void registerTaps();
  void presentRow(const ScriptRow& row);
  void actColumns(const ScriptRow& row, const ScriptRow::View& view);
  void close();
  void closingFaded();
  StoryNames names() const;
  // 1 an episode, 2 a bad ending, 3 a happy ending: the frame of the heading and the bands.
  int kindFrame() const { return isBad ? 2 : isHappy ? 3 : 1; }

  ConversationPanel panel_;
  std::shared_ptr<pf::DisplayObjectContainer> haikei_;
  std::unique_ptr<StoryPortrait> portrait_;
  StoryPicture background_;
  std::shared_ptr<pf::MovieClip> obi_;
  std::shared_ptr<pf::TextField> obiTitle_;
  std::shared_ptr<pf::MovieClip> midasi_;
  std::shared_ptr<pf::MovieClip> titleObi_;
  std::shared_ptr<pf::MovieClip> skip_btn_;
  std::shared_ptr<pf::DisplayObjectContainer> fadeMC_;

  std::shared_ptr<pf::Tween> headingTween_;
  std::shared_ptr<pf::Tween> headingOutTween_;
  std::shared_ptr<pf::Tween> coverTween_;
  pf::Listener headingDone_;
  pf::Listener coverDone_;
};
