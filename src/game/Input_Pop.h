#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"

class GameScene;
class Main;
class MyScroll;
class OneLine;

// The kana keyboard in which the player names the heroine: a family name and a given name of at
// most five kana each, typed on a scrolling list of eleven rows of five keys, with a
// hiragana / katakana switch, a voiced mark, a semi-voiced mark, delete and a yes / no
// confirmation. Confirmed names always go to the working copies of `Pro`; outside the opening
// phase they are also saved; on the first start they lead into the opening.
//
// A box holds key entries, not text: each character is (mode, row, position) into the tables
// below, so the marks can turn a typed or read character into its voiced forms and back.
class Input_Pop : public pf::MovieClip {
 public:
  // Which table an entry's character comes from.
  enum class Mode { Kana, DakuKana, Katakana, DakuKatakana, HandakuKana, HandakuKatakana };
  // "かな", "だくかな", "カナ", "ダクカナ", "はんだくかな", "ハンダクカナ".
  static std::string_view modeText(Mode mode);

  struct KeyEntry {
    Mode mode;
    int row;       // 0 to 10, from the top of the keyboard
    int position;  // 0 to 4, keys btn1 to btn5
    friend bool operator==(const KeyEntry&, const KeyEntry&) = default;
  };

  static constexpr int kRows = 11;
  static constexpr int kKeys = 5;
  // The は row: the only one with semi-voiced forms.
  static constexpr int kHaRow = 5;
  using Table = std::array<std::array<char32_t, kKeys>, kRows>;
  // The table of a plain or voiced mode. A row without voiced forms repeats its plain row.
  static const Table& table(Mode mode);
  // The character of an entry; the semi-voiced modes read the は row's semi-voiced list.
  static char32_t charOf(const KeyEntry& entry);
  // The entry a character is read into: the first table that holds it, in the order
  // hiragana, voiced hiragana, katakana, voiced katakana, semi-voiced hiragana and katakana.
  // False for a character no table holds.
  static bool entryOf(char32_t c, KeyEntry& out);

  Input_Pop();
  ~Input_Pop() override;

  // Opens the keyboard: shown at the origin, list at its top, katakana, nothing typed.
  void _start();
  // Fills both boxes from the working copies of `Pro`, the family name under edit.
  void arakazime();
  // Reads a name into entries of the box under edit (characters no table holds are skipped).
  void arakazimeWake(const std::string& name);
  // One frame of the key list; the owner calls it every display frame.
  void _loop();
  void _reset();
  // Rebuilds the characters from the entries and shows them in the box under edit.
  void _reload();
  // A key tap from a row.
  void _outPutString(Mode mode, int row, int position);
  void set_flag(bool flag) { tourokuFlag = flag; }
  void setParent(GameScene* hub) { parentMC = hub; }
  bool isEnd() const { return _endFlg; }
  bool _isActive() const { return startFlg; }
  void _remove();

  // The controls.
  void _fullup();
  void _halfup();
  void _deleteChar();
  void _kanaChange();
  void _selectWaku(int waku);
  void _decide();
  void _ok();
  void _no();

  // The box under edit's characters, joined.
  std::string nameString() const;

  bool input_siteru = true;
  Mode _InputMode = Mode::Katakana;
  double _downX = 0;
  double _downY = 0;
  bool startFlg = false;
  std::unique_ptr<MyScroll> scroll;
  int hosei = 0;
  int eranderuWaku = 0;  // the box under edit: 1 family name, 2 given name, 0 none
  bool _endFlg = false;
  std::vector<KeyEntry> stringsDataArray;
  std::vector<std::string> nameStringArray;
  std::vector<std::shared_ptr<OneLine>> charLineArray;
  bool tourokuFlag = false;
  GameScene* parentMC = nullptr;

  // Children of the art.
  std::shared_ptr<pf::MovieClip> _dialog, _scroll, maskmc, myoziBox, namaeBox;
  std::shared_ptr<pf::MovieClip> kana_btn, fullup_btn, halfup_btn, delete_btn, decide_btn;
  std::shared_ptr<pf::MovieClip> _checkDialog, ok_btn, no_btn;
  std::shared_ptr<pf::TextField> checkName_txt;

 private:
  void commit();
  void showKeys(Mode mode);
  // A box's parts, by number (1 or 2).
  const std::shared_ptr<pf::MovieClip>& box(int waku) const { return waku == 1 ? myoziBox : namaeBox; }
  std::shared_ptr<pf::TextField> boxText(int waku) const;
  std::shared_ptr<pf::DisplayObject> placeholder(int waku) const;
  // The box's text with every half-width space removed.
  std::string boxName(int waku) const;
  // An empty box counts as showing its placeholder.
  bool showsPlaceholder(int waku) const;
  void listenNoButton();

  Main* main;
  pf::Listener press_;
  pf::ListenerGroup noButton_;
};
