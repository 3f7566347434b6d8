#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/MovieClip.h"
#include "story/ConversationPanel.h"
#include "story/ScriptRow.h"
#include "story/StoryPortrait.h"

class Main;
class TextWrite;
class backLogPop;
class kaiwaPrePop;
class ChoiceHeart;
class kaiwaHeartMC1;
class kaiwaHeartMC2;

// What the two conversation players (the live conversation and its replay) share: the parts of
// their art that show the rows of a stage conversation (`kaiwabu`, `_haikei`, `ikemenDummy`,
// `selectHeart`, `fadeMC`, `skip_btn`) and the rules they show rows by: a row's cues, plate,
// typed text and backlog entries, the answer hearts, the present popup, the backlog and share
// buttons and the opening cover. Each player keeps its own order of steps and its own choice.
class ConversationView {
 public:
  static constexpr double kSmallSize = 20;
  static constexpr int kCoverFrames = 100;  // the cover fades by 0.01 a frame
  static constexpr double kFadeStep = 0.05;

  // Finds the parts in the player's art and binds the typewriter; on tall screens the text
  // window moves down and the skip button up by the display's extra height per edge.
  explicit ConversationView(pf::MovieClip& player);
  ~ConversationView();
  ConversationView(const ConversationView&) = delete;
  ConversationView& operator=(const ConversationView&) = delete;

  // Once, from the player's `_init`: the hearts' handler (answer 1 to 3), the background
  // "haikei_1", the four empty portrait layers, the text window at rest on frame 6.
  void init(std::function<void(int)> onSelect);

  // A start ---------------------------------------------------------------------------------
  // The cover shown opaque and fading; the text window hidden; the hearts' holder hidden.
  void startCover();
  // One frame of the cover's fade; false once it is over (then hidden).
  bool coverStep();
  bool covering() const { return covering_; }
  // A new, empty backlog, hidden and parked; the one of the previous start is released.
  void newBackLog();
  // The conversation `num` of man `type` at `stage`, its rows laid out for `layoutStage`;
  // the portrait opaque, shown, unzoomed and empty.
  void begin(int type, int stage, int num, int layoutStage);
  void showWindow();

  // Rows ------------------------------------------------------------------------------------
  const ScriptRow* rowAt(int idx) const;
  // A tap while a line types completes the line and does nothing else: true when it did.
  bool completeLine();
  // The branch of `answer` ends at `idx`: no row there, or its text cell of the answer is
  // "end" (`answer` 0: only a missing row ends it).
  bool branchEnds(int idx, int answer) const;
  // A row of the script, spoken for `answer` (1 before the choice): size, cues, plate,
  // backlog entries and the typed text, typing from now on. The typewriter is cleared first.
  void presentRow(const ScriptRow& row, int answer);
  // A row shown by a tap: a fade of the man still running ends with him hidden, else he is
  // shown fully, before the row is presented.
  void nextRow(const ScriptRow& row, int answer);
  // The cues of a tag cell, in their acting order.
  void actTags(const std::vector<EffectTag>& tags);
  void log(const std::vector<ScriptRow::LogEntry>& entries);
  StoryNames names() const;

  // The choice ------------------------------------------------------------------------------
  // The hearts for the stage: two side by side with the successors' pictures at stages 1 to
  // 3, three in a triangle with the neutral picture from stage 4 (0: before any start).
  void resetHearts(int stage);
  int answerCount() const { return layoutStage_ >= 4 ? 3 : 2; }
  ChoiceHeart* heart(int k) const;
  // The select row's cues (its first tag cell), then its answers on the hearts; the holder
  // shown at 0 and fading in. The line before stays in the window.
  void showChoice(const ScriptRow& selectRow);
  void heartsFadeStep();
  // The hearts of the answers other than `k` lose 0.05 of opacity.
  void fadeOtherHearts(int k);

  // Buttons and popups ----------------------------------------------------------------------
  void openBackLog();
  // Nothing while a line types; else the speaker and the line to the share service.
  void share();
  void openPresent(int number);
  void presentStep();
  // The typewriter's step; the tap mark shows while it is idle and no choice is up.
  void typeStep(bool choiceShown);
  void portraitStep();
  void backLogStep();
  // Ends the tap registrations made for the conversation and its backlog; drops the rows.
  void release();

  Main& main;
  pf::MovieClip& player;
  ConversationPanel panel;
  std::unique_ptr<TextWrite> textWrite;
  std::shared_ptr<backLogPop> back_log;
  std::shared_ptr<pf::DisplayObjectContainer> _haikei;
  std::shared_ptr<pf::DisplayObjectContainer> ikemenDummy;
  std::shared_ptr<pf::DisplayObjectContainer> selectHeart;
  std::shared_ptr<pf::DisplayObject> fadeMC;
  std::shared_ptr<pf::DisplayObject> skip_btn;
  std::shared_ptr<kaiwaHeartMC1> heartMC1;
  std::shared_ptr<kaiwaHeartMC2> heartMC2;
  std::shared_ptr<kaiwaHeartMC2> heartMC3;
  std::shared_ptr<kaiwaPrePop> prePop;
  std::unique_ptr<StoryPortrait> portrait;
  StoryPicture background;
  std::vector<ScriptRow> kaiwaArray;
  // The backlog kind of the row being logged (0 between rows).
  int name_type = 0;
  // The live player fades a tune tag's tune in over 1 s; the replay starts it at once.
  bool fadeInTunes = true;
  int hosei = 0;

 private:
  template <class Heart>
  void makeHeart(std::shared_ptr<Heart>& heart, int number);
  void place(ChoiceHeart* heart, double x, double y);

  std::function<void(int)> onSelect_;
  int type_ = 0;
  int stage_ = 0;
  int num_ = 0;
  int layoutStage_ = 0;
  bool covering_ = false;
  int coverFrames_ = 0;
  bool heartsFading_ = false;
};
