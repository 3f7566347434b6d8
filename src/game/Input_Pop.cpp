/*
 * Keeps the name under edit as a list of key entries and redraws its box from that list after each
 * change. Key taps come from the rows through _outPutString(), the mark and delete buttons alter
 * the last entry, and _reload() turns entries into text. The list covers one box at a time; the
 * other box's name lives only in its text field. _start() has to run before arakazime(), because
 * it empties the list that arakazime() fills. _decide() opens the confirmation, and _ok() hands
 * both names over through commit().
 */
#include "game/Input_Pop.h"

#include <iostream>

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyFileObject.h"
#include "core/MyScroll.h"
#include "core/MyUtil.h"
#include "core/Pro.h"
#include "core/SceneController.h"
#include "core/SoundMaster.h"
#include "game/OneLine.h"
#include "platform/ArtLibrary.h"
#include "platform/TextMarkup.h"

namespace {

using Table = Input_Pop::Table;
using Mode = Input_Pop::Mode;

// Eleven rows of five characters, written row after row.
constexpr Table makeTable(std::u32string_view rows) {
  Table t{};
  for (int r = 0; r < Input_Pop::kRows; ++r) {
    // The row strings join into one run of characters, so row r starts at r * 5: row 1, key 2 is
    // index 7, which is く.
    for (int k = 0; k < Input_Pop::kKeys; ++k) t[r][k] = rows[static_cast<std::size_t>(r * Input_Pop::kKeys + k)];
  }
  return t;
}

constexpr Table kHira = makeTable(
    U"あいうえお" U"かきくけこ" U"さしすせそ" U"たちつてと" U"なにぬねの" U"はひふへほ"
    U"まみむめも" U"やゆよわん" U"らりるれろ" U"ゃゅょっを" U"ぁぃぅぇぉ");
// Voiced characters sit in the same cell as their plain ones: か is row 1, key 0 of kHira and が the
// same cell here. A mark can therefore change an entry's mode alone and keep its row and position.
constexpr Table kDakuHira = makeTable(
    U"あいうえお" U"がぎぐげご" U"ざじずぜぞ" U"だぢづでど" U"なにぬねの" U"ばびぶべぼ"
    U"まみむめも" U"やゆよわん" U"らりるれろ" U"ゃゅょっを" U"ぁぃぅぇぉ");
constexpr Table kKata = makeTable(
    U"アイウエオ" U"カキクケコ" U"サシスセソ" U"タチツテト" U"ナニヌネノ" U"ハヒフヘホ"
    U"マミムメモ" U"ヤユヨワン" U"ラリルレロ" U"ャュョッヲ" U"ァィゥェォ");
constexpr Table kDakuKata = makeTable(
    U"アイウエオ" U"ガギグゲゴ" U"ザジズゼゾ" U"ダヂヅデド" U"ナニヌネノ" U"バビブベボ"
    U"マミムメモ" U"ヤユヨワン" U"ラリルレロ" U"ャュョッヲ" U"ァィゥェォ");
// Indexed by position alone, since a single row has these forms.
constexpr std::u32string_view kHandakuHira = U"ぱぴぷぺぽ";
constexpr std::u32string_view kHandakuKata = U"パピプペポ";

// The order in which a character of a stored name is looked for.
constexpr Mode kReadOrder[] = {Mode::Kana,         Mode::DakuKana,    Mode::Katakana,
                               Mode::DakuKatakana, Mode::HandakuKana, Mode::HandakuKatakana};

bool semiVoiced(Mode m) { return m == Mode::HandakuKana || m == Mode::HandakuKatakana; }
bool katakana(Mode m) { return m == Mode::Katakana || m == Mode::DakuKatakana || m == Mode::HandakuKatakana; }

// The voiced mark: plain and voiced swap; a semi-voiced character becomes voiced.
Mode voicedMark(Mode m) {
  switch (m) {
    case Mode::Kana: return Mode::DakuKana;
    case Mode::DakuKana: return Mode::Kana;
    case Mode::Katakana: return Mode::DakuKatakana;
    case Mode::DakuKatakana: return Mode::Katakana;
    // ぱ turns into ば here, and a further tap turns ば into は.
    case Mode::HandakuKana: return Mode::DakuKana;
    case Mode::HandakuKatakana: return Mode::DakuKatakana;
  }
  return m;
}

// The semi-voiced mark on the は row: semi-voiced goes back to plain, anything else becomes
// semi-voiced.
Mode semiVoicedMark(Mode m) {
  // Hiragana stays hiragana and katakana stays katakana: ぱ gives は, ば gives ぱ and ビ gives ピ.
  if (semiVoiced(m)) return katakana(m) ? Mode::Katakana : Mode::Kana;
  return katakana(m) ? Mode::HandakuKatakana : Mode::HandakuKana;
}

std::string utf8(char32_t c) {
  std::string s;
  pf::markup::appendUtf8(s, c);
  return s;
}

void playSE(const char* name) { Main::getInstance()->soundMaster->playSE(name); }

}  // namespace

std::string_view Input_Pop::modeText(Mode mode) {
  switch (mode) {
    case Mode::Kana: return "かな";
    case Mode::DakuKana: return "だくかな";
    case Mode::Katakana: return "カナ";
    case Mode::DakuKatakana: return "ダクカナ";
    case Mode::HandakuKana: return "はんだくかな";
    case Mode::HandakuKatakana: return "ハンダクカナ";
  }
  return {};
}

const Table& Input_Pop::table(Mode mode) {
  switch (mode) {
    case Mode::Kana: return kHira;
    case Mode::DakuKana: return kDakuHira;
    case Mode::Katakana: return kKata;
    case Mode::DakuKatakana: return kDakuKata;
    // The semi-voiced modes have no table of their own and fall back to the plain one. charOf()
    // answers them from the short lists before it would get here.
    case Mode::HandakuKana: return kHira;
    case Mode::HandakuKatakana: return kKata;
  }
  return kHira;
}

char32_t Input_Pop::charOf(const KeyEntry& e) {
  // An index outside the 11 by 5 table gives 0 instead of reading past the arrays.
  if (e.row < 0 || e.row >= kRows || e.position < 0 || e.position >= kKeys) return 0;
  // The row is not looked at here, so a semi-voiced entry must belong to kHaRow; entryOf() and
  // _halfup() keep to that.
  if (e.mode == Mode::HandakuKana) return kHandakuHira[static_cast<std::size_t>(e.position)];
  if (e.mode == Mode::HandakuKatakana) return kHandakuKata[static_cast<std::size_t>(e.position)];
  return table(e.mode)[e.row][e.position];
}

bool Input_Pop::entryOf(char32_t c, KeyEntry& out) {
  // The first hit wins, which settles characters that stand in two tables: あ is in both hiragana
  // tables and reads as Kana, while だ is missing from the plain one and reads as DakuKana, row 3,
  // position 0.
  for (Mode m : kReadOrder) {
    if (semiVoiced(m)) {
      const std::u32string_view list = m == Mode::HandakuKana ? kHandakuHira : kHandakuKata;
      if (const auto k = list.find(c); k != std::u32string_view::npos) {
        // The index in the list is the key position: ぽ becomes HandakuKana, row 5, position 4.
        out = {m, kHaRow, static_cast<int>(k)};
        return true;
      }
      continue;
    }
    const Table& t = table(m);
    for (int r = 0; r < kRows; ++r) {
      for (int k = 0; k < kKeys; ++k) {
        if (t[r][k] == c) {
          out = {m, r, k};
          return true;
        }
      }
    }
  }
  // On failure `out` keeps whatever the caller put in it.
  return false;
}

// Construction ---------------------------------------------------------------------------------

Input_Pop::Input_Pop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "Input_Pop");
  _dialog = child<pf::MovieClip>("_dialog");
  _scroll = child<pf::MovieClip>("_dialog._scroll");
  maskmc = child<pf::MovieClip>("_dialog.maskmc");
  myoziBox = child<pf::MovieClip>("_dialog.myoziBox");
  namaeBox = child<pf::MovieClip>("_dialog.namaeBox");
  kana_btn = child<pf::MovieClip>("_dialog.kana_btn");
  fullup_btn = child<pf::MovieClip>("_dialog.fullup_btn");
  halfup_btn = child<pf::MovieClip>("_dialog.halfup_btn");
  delete_btn = child<pf::MovieClip>("_dialog.delete_btn");
  decide_btn = child<pf::MovieClip>("_dialog.decide_btn");
  _checkDialog = child<pf::MovieClip>("_checkDialog");
  checkName_txt = child<pf::TextField>("_checkDialog.name_txt");
  ok_btn = child<pf::MovieClip>("_checkDialog.ok_btn");
  no_btn = child<pf::MovieClip>("_checkDialog.no_btn");
  // Half of the height the display has beyond the stage; the last line of the constructor moves
  // the dialog by half of this again. With 80 px extra, hosei is 40 and the dialog moves by 20.
  hosei = (main->displayHeight - Main::stageHeight) / 2;

  _checkDialog->setVisible(false);

  // The rows stand one below the other, 30 px apart, the あ row at the top.
  for (int i = 0; i < kRows; ++i) {
    auto line = std::make_shared<OneLine>(this, i);
    line->setName("line" + std::to_string(i));
    const double h = line->height();
    // With a row height of 60 the first row lands at y 40 and the second at 130, a step of the
    // height plus the gap.
    line->setY(i * h + h / 2 + 10 + i * 30);
    _scroll->addChild(line);
    line->isHira();
    charLineArray.push_back(std::move(line));
  }
  _scroll->setMask(maskmc);
  scroll = std::make_unique<MyScroll>(_scroll);
  scroll->_start();

  MyClickManager& clicks = *main->myClickManager;
  clicks.addEventListener(fullup_btn, [this](pf::MouseEvent&) { _fullup(); });
  clicks.addEventListener(halfup_btn, [this](pf::MouseEvent&) { _halfup(); });
  clicks.addEventListener(delete_btn, [this](pf::MouseEvent&) { _deleteChar(); });
  clicks.addEventListener(kana_btn, [this](pf::MouseEvent&) { _kanaChange(); });
  kana_btn->gotoAndStop(2);
  _reload();
  // Remembers where the press began. OneLine::keyTap() compares the release with this point to
  // tell a tap from a scroll drag.
  press_ = on<pf::MouseEvent>(pf::MouseEvent::MOUSE_DOWN, [this](pf::MouseEvent& e) {
    _downX = e.stageX;
    _downY = e.stageY;
  });
  clicks.addEventListener(decide_btn, [this](pf::MouseEvent&) { _decide(); });
  clicks.addEventListener(ok_btn, [this](pf::MouseEvent&) { _ok(); });
  clicks.addEventListener(no_btn, [this](pf::MouseEvent&) { _no(); });
  clicks.addEventListener(myoziBox, [this](pf::MouseEvent&) { _selectWaku(1); });
  clicks.addEventListener(namaeBox, [this](pf::MouseEvent&) { _selectWaku(2); });
  clicks.setDownMeido(myoziBox.get(), 0);
  clicks.setDownMeido(namaeBox.get(), 0);
  listenNoButton();
  _dialog->setY(_dialog->y() + hosei / 2.0);
}

Input_Pop::~Input_Pop() = default;

// The no button shrinks a little while pressed, on top of the registry's darkening, until the
// button leaves the display.
void Input_Pop::listenNoButton() {
  auto rest = [this](pf::Event&) { no_btn->setScale(1); };
  noButton_ += no_btn->addEventListener(pf::MouseEvent::MOUSE_DOWN, [this](pf::Event&) { no_btn->setScale(0.95); });
  noButton_ += no_btn->addEventListener(pf::MouseEvent::MOUSE_UP, rest);
  // Rolling out restores the size as well, so a finger that slides off before letting go does not
  // leave the button small.
  noButton_ += no_btn->addEventListener(pf::MouseEvent::ROLL_OUT, rest);
  noButton_ += no_btn->addEventListener(pf::Event::REMOVED_FROM_STAGE, [this](pf::Event&) { noButton_.clear(); });
}

// Life cycle -----------------------------------------------------------------------------------

void Input_Pop::_start() {
  // commit() parks the popup at x 3000, so opening has to bring it back.
  setPosition(0, 0);
  setVisible(true);
  scroll->OrderDepth(1);
  _endFlg = false;
  stringsDataArray.clear();
  nameStringArray.clear();
  // _outPutString() refuses keys until this is set; commit() clears it again.
  startFlg = true;
  _checkDialog->setVisible(false);
  showKeys(Mode::Katakana);
}

void Input_Pop::arakazime() {
  placeholder(1)->setVisible(false);
  placeholder(2)->setVisible(false);
  input_siteru = true;
  // The given name is read first and the family name last, so that the entry list ends up
  // belonging to box 1, the one left under edit.
  eranderuWaku = 2;
  arakazimeWake(main->pro->hinan_name_n);
  // arakazimeWake() appends to the list; without this the family name would follow the given
  // name's characters in box 1.
  stringsDataArray.clear();
  eranderuWaku = 1;
  arakazimeWake(main->pro->hinan_name_m);
  myoziBox->gotoAndStop(2);
  namaeBox->gotoAndStop(1);
}

void Input_Pop::arakazimeWake(const std::string& name) {
  // An empty name returns before _reload(), so the box's text is left as it is.
  if (name.empty()) return;
  std::vector<char32_t> chars;
  if (!pf::markup::decodeUtf8(name, chars)) {
    std::cerr << "name entry: a stored name is not valid UTF-8; its malformed bytes are left out\n";
  }
  for (char32_t c : chars) {
    KeyEntry e{};
    // The five-character limit is not applied here but in _outPutString(): a stored name of six
    // kana is read whole, and typing is refused until two are deleted.
    if (entryOf(c, e)) stringsDataArray.push_back(e);
  }
  _reload();
}

void Input_Pop::_loop() { scroll->play_loop(); }

void Input_Pop::_reset() {
  _endFlg = false;
  // The entries go without a _reload(), so the boxes keep the text they show.
  stringsDataArray.clear();
  _checkDialog->setVisible(false);
  showKeys(Mode::Katakana);
}

void Input_Pop::_reload() {
  nameStringArray.clear();
  for (const KeyEntry& e : stringsDataArray) nameStringArray.push_back(utf8(charOf(e)));
  // box() takes every number other than 1 for the given name box, so 0 must stop here or the text
  // would be written there.
  if (eranderuWaku == 0) return;
  auto field = boxText(eranderuWaku);
  field->setText("");
  for (const std::string& c : nameStringArray) field->appendText(c);
}

void Input_Pop::_remove() {
  // Leaving the display is also the signal on which a row lets go of its keys.
  for (auto& line : charLineArray) line->removeFromParent();
  charLineArray.clear();
  press_.reset();
  MyClickManager& clicks = *main->myClickManager;
  for (const auto& b : {decide_btn, ok_btn, no_btn, myoziBox, namaeBox}) clicks.removeEventListener(b.get());
}

// Keys and controls ----------------------------------------------------------------------------

void Input_Pop::_outPutString(Mode mode, int row, int position) {
  // Five entries are a full name: with four in the list a key is still taken, with five it gives
  // only the sound "back".
  if (stringsDataArray.size() > 4 || !startFlg) {
    playSE("back");
    return;
  }
  stringsDataArray.push_back({mode, row, position});
  if (eranderuWaku != 0) placeholder(eranderuWaku)->setVisible(false);
  _reload();
  playSE("button");
}

void Input_Pop::_fullup() {
  playSE("button");
  if (stringsDataArray.empty()) return;
  KeyEntry& last = stringsDataArray.back();
  // Changes the entry in place: カ at row 1, position 0 becomes ガ, and a second tap brings カ back.
  // On a row without voiced forms the mode changes but the character stays the same, as with な.
  last.mode = voicedMark(last.mode);
  _reload();
}

void Input_Pop::_halfup() {
  playSE("button");
  if (stringsDataArray.empty()) return;
  KeyEntry& last = stringsDataArray.back();
  // The row test matters because charOf() ignores the row for these modes: a semi-voiced か would
  // show as ぱ.
  if (last.row == kHaRow) last.mode = semiVoicedMark(last.mode);
  _reload();
}

void Input_Pop::_deleteChar() {
  if (!stringsDataArray.empty()) stringsDataArray.pop_back();
  _reload();
  // Deleting the last character brings the placeholder back, which in turn makes _decide() refuse
  // the name.
  if (stringsDataArray.empty() && eranderuWaku != 0) placeholder(eranderuWaku)->setVisible(true);
  playSE("back");
}

void Input_Pop::_kanaChange() {
  playSE("button");
  // Affects keys tapped from now on; typed entries carry their own mode and keep their characters.
  showKeys(_InputMode == Mode::Kana ? Mode::Katakana : Mode::Kana);
}

void Input_Pop::showKeys(Mode mode) {
  _InputMode = mode;
  for (auto& line : charLineArray) {
    if (mode == Mode::Kana) {
      line->isHira();
    } else {
      line->isKata();
    }
  }
  // Frame 2 goes with hiragana keys, frame 1 with katakana.
  kana_btn->gotoAndStop(mode == Mode::Kana ? 2 : 1);
}

void Input_Pop::_selectWaku(int waku) {
  // Must be set before the name is read below, because _reload() writes into the box this number
  // selects.
  eranderuWaku = waku;
  box(waku)->gotoAndStop(2);
  // 3 - waku is the other box: 1 gives 2 and 2 gives 1.
  box(3 - waku)->gotoAndStop(1);
  stringsDataArray.clear();
  nameStringArray.clear();
  // The entries of a box are not kept while the other is edited; they are recovered from the text
  // it shows, so its characters can take marks again.
  arakazimeWake(boxName(waku));
  playSE("button");
}

void Input_Pop::_decide() {
  // False from an accepted OK until arakazime() fills the boxes again.
  if (!input_siteru) return;
  // Both names are needed: the entry list speaks for the box under edit, the placeholder tests for
  // each of the two.
  if (stringsDataArray.empty() || showsPlaceholder(1) || showsPlaceholder(2)) {
    playSE("back");
    return;
  }
  const std::string edited = nameString();
  const std::string other = boxName(3 - eranderuWaku);
  // The family name comes first whichever box is edited: with box 2 under edit, `edited` is the
  // given name and goes last.
  checkName_txt->setText(eranderuWaku == 1 ? edited + other : other + edited);
  raiseToTop(_checkDialog.get());
  _checkDialog->setVisible(true);
  playSE("button");
}

void Input_Pop::_ok() {
  if (_endFlg) return;
  _endFlg = true;
  input_siteru = false;
  commit();
  playSE("button");
}

void Input_Pop::_no() {
  _checkDialog->setVisible(false);
  playSE("back");
}

void Input_Pop::commit() {
  startFlg = false;
  _checkDialog->setVisible(false);
  setVisible(false);
  setX(3000);
  Pro& pro = *main->pro;
  // Read from the boxes, since the entry list holds just one of the two names.
  pro.hinan_name_m = boxName(1);
  pro.hinan_name_n = boxName(2);
  pf::Value& data = main->so->data;
  // The opening phase lasts until both values are 1: "op" at 1 with "resetOp" at 0 still counts as
  // opening.
  const bool openingPhase = data["op"].toInt() != 1 || data["resetOp"].toInt() != 1;
  if (!openingPhase) {
    data["ikeName"][1] = pro.hinan_name_m;
    data["ikeName"][2] = pro.hinan_name_n;
    main->so->flush();
  }
  _reset();
  // Outside the opening phase, or with hinan_human other than 0, the popup closes without a scene
  // change.
  if (pro.hinan_human == 0 && openingPhase) main->sceneController->toScene("OpScene");
}

// Boxes ----------------------------------------------------------------------------------------

std::string Input_Pop::nameString() const {
  std::string s;
  for (const std::string& c : nameStringArray) s += c;
  return s;
}

std::shared_ptr<pf::TextField> Input_Pop::boxText(int waku) const { return box(waku)->child<pf::TextField>("name_txt"); }

std::shared_ptr<pf::DisplayObject> Input_Pop::placeholder(int waku) const { return box(waku)->getChildByName("name_dummy"); }

std::string Input_Pop::boxName(int waku) const { return MyUtil::xReplace(boxText(waku)->text(), " ", ""); }

bool Input_Pop::showsPlaceholder(int waku) const { return placeholder(waku)->visible() || boxName(waku).empty(); }
