#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/IFMiniKaiwa.h"
#include "game/IFSinkaEffect.h"

class GameScene;
class Main;
class ConversationView;
class ScriptRow;
class kaiwaHeartMC1;
class meterEffect;
class selectEffectHikari;
class tyutoHenka;

// The live conversation: one of the three conversations of the man's stage over the room, row
// by row with the man's portrait, the speaker's plate, the typed line and a backlog that opens
// with a recap of the stage's previous conversation. At the select row two or three hearts offer
// the answers; the answer is scored on the heart meter and, in the stage's third conversation,
// decides an evolution or an ending. After the chosen branch the result meter counts the
// points and, after an evolution, the evolution effect plays; then the conversation hands back
// to the hub, which plays a pending episode or ending, moves to the continue checkpoint or
// rebuilds itself.
class miniKaiwa : public IFMiniKaiwa, public IFSinkaEffectOwner {
 public:
  // Where the result meter stands in the player.
  static constexpr double kMeterX = 320, kMeterY = 384;

  miniKaiwa();
  ~miniKaiwa() override;

  // Life cycle, as the hub drives it.
  void _init(GameScene& owner) override;
  void _start(int type, int no, int num) override;
  void _loop() override;
  void _remove() override;
  int _is_select() const override { return selectNo; }
  // Closes the conversation once a start and hands back to the hub.
  void _close_kaiwa() override;
  GameScene* sinkaHub() const override { return parentMC; }

  // The conversation.
  void backLog_zenkai();
  void selectBox_reset();
  void _startMovie();
  void _touch();
  void kurikaesiTouch();
  void _onSelect(int k) { selectButton(k); }
  void _select_end();
  void _skip();
  void _backLog();
  void _tw();

  // The choice, its score and decisions.
  void selectButton(int k);
  void meter_open();
  // The result meter's call-back on its last frame.
  void _closeMeter();
  void _sinkaEffeOpen();
  // 1 fades the chosen heart under the meter in, 2 out.
  void _is_heart(int flag) { selectHeartFlg = flag; }
  void selectTouchEff(int score);
  void deleateHikariMC(selectEffectHikari* heart);
  static int boderCheck(int stage);
  int getBadNo() const;
  int getHappyNo() const;
  // The branch head of a stage (0: the stage the man stands at now); 0 for stages 1 to 3.
  int returnNo(int stage) const;
  // The balance-scale clip of an answer at stages 1 to 3, by the left and right answers before
  // it and the side the answer takes (score 1 left, 2 right).
  static std::string scaleClipName(int left, int right, int score);

  // (stage − 1) × 3 + conversation number.
  int conversationIndex() const { return (myNumber - 1) * 3 + myNum; }
  ConversationView& view() { return *view_; }

  Main* main;
  GameScene* parentMC = nullptr;
  int myType = 0, myNumber = 0, myNum = 0;
  // The man's stage when the conversation started: it picks the row layout and the rules.
  int konkaiShinkodo = 0;
  int _idx = 0;
  int selectNo = 0;
  bool _select_tyu = false;
  bool zenhanNew = false;
  bool kouhanNew = false;
  int kugiriTiming = 0;
  // For answer k the two other answers.
  std::array<std::array<int, 2>, 4> selectgaiArr{};
  int haertSyutugenFlg = 0;
  int selectAnim = 0;
  int animCnt = 0;
  bool startFlg = false;
  bool sinsaCheck = false;
  int name_type = 0;

  bool _sinkaFlg = false;
  std::shared_ptr<meterEffect> _meterMC;
  int selectHeartFlg = 0;
  bool usironoDasuyo = false;
  std::vector<std::shared_ptr<selectEffectHikari>> hikariArray;
  bool effectFlg = false;
  std::shared_ptr<IFSinkaEffect> sinka_pop;
  std::shared_ptr<tyutoHenka> tyuto_henka;

  std::shared_ptr<kaiwaHeartMC1> selectSitaHeart;
  std::shared_ptr<pf::MovieClip> usirono_ensyutu;

 private:
  // The frames of the chosen heart under the meter, of the back effect and of the choice.
  void chosenHeartStep();
  void keepChosenHeartOverMeter();
  void backEffectStep();
  void afterChoiceStep();
  // A script whose rows ran out before its select row: nothing to score, it just closes.
  void closeUnscored();
  // Skip after an answer taken before that evolved the man: the effect over the rest of the
  // branch, without the meter that never opened.
  void skipToEvolution();
  // The evolution of a deciding answer with the points it leaves.
  void evolve(int points);
  void decideEnding(int points);
  void showMeterBackground(const char* layer);
  bool meterShows() const;
  bool effectShows() const;
  std::string where() const;

  std::unique_ptr<ConversationView> view_;
  // The row whose answers the hearts show.
  int selectRowIdx_ = -1;
  // Closed in this start.
  bool closed_ = false;
};
