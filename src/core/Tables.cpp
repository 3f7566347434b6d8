/*
 * Answers lookups by walking parsed JSON files with nested at() calls and converting the final
 * cell with toInt or toText. A missing file, row or cell becomes one shared null value that passes
 * through the rest of the chain, so lookups need no checks of their own. The numbering maps at the
 * end are plain arithmetic on stages and episode numbers. Lookups that read the save need a
 * non-null main.
 */
#include "core/Tables.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/MyUtil.h"
#include "core/TextManager.h"

namespace {

// Static, so that the references handed out by file() and at() stay valid.
const nlohmann::json& emptyJson() {
  static const nlohmann::json none;
  return none;
}

// Line and column (1-based) of a byte offset, for error messages.
std::pair<std::size_t, std::size_t> lineColumn(const std::string& text, std::size_t offset) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < std::min(offset, text.size()); ++i) {
    // Loaded texts carry bare carriage returns as line ends, so that character has to count too. A
    // CR LF pair would count as two lines.
    if (text[i] == '\r' || text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}

std::string breaks(std::string s, bool fullWidthToo) {
  s = MyUtil::xReplace(s, "@", "\r");
  if (fullWidthToo) s = MyUtil::xReplace(s, "＠", "\r");
  return s;
}

}  // namespace

Tables::Tables(Main* m, TextManager* texts) : main(m), texts_(texts) {}

const std::string& Tables::textOf(const std::string& name) {
  static const std::string none;
  TextManager* tm = texts_ ? texts_ : (main ? main->textManager.get() : nullptr);
  return tm ? tm->getLoadText(name) : none;
}

// A slot is parsed, failed or still open. Parsed values are copies, so they survive a clearing of
// the loaded texts, and map nodes do not move, so returned references hold as later files are
// added.
const Tables::Json& Tables::file(const std::string& name) {
  Slot& slot = cache_[name];
  if (slot.parsed) return slot.value;
  if (slot.failed) return emptyJson();
  const std::string& text = textOf(name);
  if (text.empty()) return emptyJson();  // not arrived yet: look again next time
  try {
    slot.value = Json::parse(text);
    slot.parsed = true;
    return slot.value;
  } catch (const Json::parse_error& e) {
    // The parser counts bytes from 1 and uses 0 for no position, while lineColumn takes an offset
    // from 0.
    const auto [line, col] = lineColumn(text, e.byte == 0 ? 0 : e.byte - 1);
    std::cerr << "textfile/" << name << ":" << line << ":" << col << ": malformed JSON: " << e.what() << "\n";
    slot.failed = true;
    return emptyJson();
  }
}

const Tables::Json& Tables::at(const Json& list, int i) {
  // Objects and scalars answer the empty value as well, as does a negative index, which callers
  // passing s - 1 can produce.
  if (!list.is_array() || i < 0 || static_cast<std::size_t>(i) >= list.size()) return emptyJson();
  return list[static_cast<std::size_t>(i)];
}

int Tables::toInt(const Json& cell) {
  if (cell.is_number_integer()) {
    const auto v = cell.get<int64_t>();
    return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int>(v);
  }
  if (cell.is_number()) {
    // The range is checked before the cast because converting an out-of-range double is undefined.
    // Fractions are cut toward zero: 2.9 gives 2.
    const double d = cell.get<double>();
    return std::isfinite(d) && d > INT32_MIN && d < INT32_MAX ? static_cast<int>(d) : 0;
  }
  if (!cell.is_string()) return 0;
  const std::string& s = cell.get_ref<const std::string&>();
  const pf::Value v(s);
  return v.toInt();
}

std::string Tables::toText(const Json& cell) {
  if (cell.is_string()) return cell.get<std::string>();
  // A text wrapped in one-element lists is unwrapped, so [["x"]] gives x; a longer list gives an
  // empty text.
  if (cell.is_array() && cell.size() == 1) return toText(cell[0]);
  if (cell.is_number()) return cell.dump();
  return {};
}

// "common.txt" -----------------------------------------------------------------------------------

std::string Tables::getEndTitleMasta(int no, int col) { return toText(at(at(at(file("common.txt"), 1), no), col)); }
std::string Tables::getBadEndTitleMasta(int no, int col) { return toText(at(at(at(file("common.txt"), 2), no), col)); }
std::string Tables::getHappyEndTitleMasta(int no, int col) {
  return toText(at(at(at(file("common.txt"), 3), no), col));
}

// The column counts from 1 but cells from 0: getEvoBar(2, 1) reads cell 0 of row 2.
int Tables::getEvoBar(int from, int to) { return toInt(at(at(at(file("common.txt"), 5), from), to - 1)); }

std::array<int, 2> Tables::getEvoNo(int s) {
  const Json& row = at(at(file("common.txt"), 6), s);
  return {toInt(at(row, 0)), toInt(at(row, 1))};
}

// From ikemenShinkodo 4 upward the first successor is taken without looking at the counts. Below
// that, counts of 1 and 2 choose the second, and 2 and 1 the first.
int Tables::getEvolution(int, int s) {
  const auto next = getEvoNo(s);
  const pf::Value& data = main->so->data;
  if (data["ikemenShinkodo"].toInt() >= 4) return next[0];
  const int left = data["meterMatome"][1].toInt();
  const int right = data["meterMatome"][2].toInt();
  // Equal counts cannot arise from the data (three two-way answers), but must never yield
  // stage 0: the first successor stands.
  return right > left ? next[1] : next[0];
}

int Tables::getHukidasiTime(int i) { return toInt(at(at(at(file("common.txt"), 9), 1), i)); }

int Tables::getHukidasiTimeLength() {
  // Two cells of the row are not counted: a row of 7 gives 5.
  const Json& row = at(at(file("common.txt"), 9), 1);
  return row.is_array() ? static_cast<int>(row.size()) - 2 : 0;
}

int Tables::getKigenUp(int level) { return toInt(at(at(at(file("common.txt"), 10), 1), level)); }
int Tables::getKigenDown(int i) { return toInt(at(at(at(file("common.txt"), 11), 1), i)); }

int Tables::getEndTiming_2from1(int t, int s) { return toInt(at(at(at(file("common.txt"), 4), t), s - 1)); }

// Reverse of getEndTiming_2from1, by a scan of types 1 to 4 and 15 stages. A hit in row 2, cell 4
// gives type 2, stage 5. The scan does not stop at a hit, so the last duplicate wins.
pf::Value Tables::getEndTiming_1from2(int no) {
  pf::Value result = pf::Value::list();
  const Json& table = at(file("common.txt"), 4);
  for (int t = 1; t <= 4; ++t) {
    for (int c = 0; c < 15; ++c) {
      const Json& cell = at(at(table, t), c);
      // Without the null test, a missing cell would read as 0 and match episode 0.
      if (!cell.is_null() && toInt(cell) == no) {
        result[1] = t;
        result[2] = c + 1;
      }
    }
  }
  return result;
}

// The man's files -------------------------------------------------------------------------------

std::string Tables::getIkeMyozi(int t) { return toText(at(file(manFile("data_", t)), 3)); }
std::string Tables::getIkeName(int t) { return toText(at(file(manFile("data_", t)), 4)); }
std::string Tables::getIkeSetumei(int t) { return breaks(toText(at(file(manFile("data_", t)), 5)), false); }
std::string Tables::getIkeSinkoName(int t, int s) { return toText(at(at(file(manFile("data_", t)), 6), s)); }

int Tables::getSentakuTokuten(int t, int s, int n, int a) {
  // Each stage takes three consecutive rows: s 2 with n 1 reads row 4.
  return toInt(at(at(at(file(manFile("data_", t)), 7), (s - 1) * 3 + n), a));
}

int Tables::getMatuTime(int t, int s, int n) {
  if (debugMode) return 1;
  return toInt(at(at(at(file(manFile("data_", t)), 8), s), n));
}

std::string Tables::getProf(int t, int s) { return breaks(toText(at(file(manFile("prof_", t)), s)), true); }

std::string Tables::getHitokoto(int t, int s, int k) { return toText(at(at(file(manFile("kigenText_", t)), s), k)); }

std::string Tables::getRewardComeTxt(int t, int s, int k) {
  std::string line = toText(at(at(file(manFile("rewardcom_", t)), s), k));
  const pf::Value& names = main->so->data["ikeName"];
  // Names go in before the breaks are made, so an @ inside a name can become a line break too.
  line = MyUtil::xReplace(line, "AAAAA", names[1].toString());
  line = MyUtil::xReplace(line, "BBBBB", names[2].toString());
  return breaks(line, true);
}

// Scripts --------------------------------------------------------------------------------------

const Tables::Json& Tables::getOpeningTxt() { return at(file("opening.txt"), 1); }

const Tables::Json& Tables::getHukidasiTxt(int t, int s, int n) { return at(at(file(manFile("kaiwa_", t)), s), n); }

const Tables::Json& Tables::getEndingTxt(int no) {
  const pf::Value ts = getEndTiming_1from2(no);
  if (ts[1].toInt() == 0) return emptyJson();
  return at(file(manFile("end_", ts[1].toInt())), ts[2].toInt());
}

const Tables::Json& Tables::getHappyEndingTxt(int no) {
  if (no < 1 || no > 16) return emptyJson();
  // Episode 5 gives type 2 and head 4, hence element 1 of happyEnd_2.txt; episode 16 gives type 4
  // and head 13, hence element 4.
  const pf::Value ts = getHappyEnd_1from2(no);
  const int element = (ts[2].toInt() - 1) / 3;  // heads 4, 7, 10, 13 -> 1 to 4
  return at(file(manFile("happyEnd_", ts[1].toInt())), element);
}

const Tables::Json& Tables::getBadEndingTxt(int no) {
  if (no < 1 || no > 48) return emptyJson();
  const pf::Value ts = getBadEnd_1from2(no);
  // Stages 4 to 15 become elements 1 to 12: episode 13 is type 2, stage 4, so element 1 of
  // badEnd_2.txt.
  return at(file(manFile("badEnd_", ts[1].toInt())), ts[2].toInt() - 3);
}

// Conversions and maps ---------------------------------------------------------------------------

namespace {
// Rounds up for a positive b. Plain division already does so when a is zero or negative, as it
// cuts toward zero.
int ceilDiv(int a, int b) { return a > 0 ? (a + b - 1) / b : a / b; }
}  // namespace

pf::Value Tables::getHappyEnd_1from2(int no) {
  static constexpr int heads[4] = {13, 4, 7, 10};  // by remainder 0, 1, 2, 3
  pf::Value r = pf::Value::list();
  r[1] = ceilDiv(no, 4);
  // Adding 4 before the second remainder keeps the index within 0 to 3 even for a negative number.
  r[2] = heads[((no % 4) + 4) % 4];
  return r;
}

pf::Value Tables::getBadEnd_1from2(int no) {
  pf::Value r = pf::Value::list();
  const int type = ceilDiv(no, 12);
  r[1] = type;
  r[2] = 3 + (no - (type - 1) * 12);
  return r;
}

// Sends each stage from 4 to 15 to the head of its group of three; heads and stages 1 to 3 pass
// through unchanged.
int Tables::action_kotei(int s) {
  switch (s) {
    case 5: case 6: return 4;
    case 8: case 9: return 7;
    case 11: case 12: return 10;
    case 14: case 15: return 13;
    default: return s;
  }
}

// Numbers the four groups 4 to 7 without gaps. action_henko turns that back into the head: stage 8
// gives 5, then 7.
int Tables::action_kotei_straight(int s) {
  if (s >= 4 && s <= 6) return 4;
  if (s >= 7 && s <= 9) return 5;
  if (s >= 10 && s <= 12) return 6;
  if (s >= 13 && s <= 15) return 7;
  return s;
}

int Tables::action_henko(int g) {
  switch (g) {
    case 5: return 7;
    case 6: return 10;
    case 7: return 13;
    default: return g;
  }
}

// Depth in the tree: stages 7, 8 and 9 of one branch lie at levels 3, 4 and 5.
int Tables::getNanwame(int s) {
  switch (s) {
    case 1: return 1;
    case 2: case 3: return 2;
    case 4: case 7: case 10: case 13: return 3;
    case 5: case 8: case 11: case 14: return 4;
    case 6: case 9: case 12: case 15: return 5;
    default: return s;
  }
}

int Tables::_barNoHosei(int s) {
  switch (s) {
    case 6: return 5;
    case 9: return 8;
    case 12: return 11;
    case 15: return 14;
    default: return s;
  }
}

// For stages 4 to 15, levels 3 to 5 select within the current branch: at stage 8 the head is 7, so
// level 5 gives 9.
int Tables::_basyokara_no(int level) { return action_kotei(main->so->data["ikemenShinkodo"].toInt()) + level - 3; }

// The curve runs from p0 at t 0 to p2 at t 1, and p1 only pulls it. t is not clamped.
pf::Point Tables::QuadraticBezPoint(pf::Point p0, pf::Point p1, pf::Point p2, double t) {
  const double u = 1 - t;
  return {u * u * p0.x + 2 * t * u * p1.x + t * t * p2.x, u * u * p0.y + 2 * t * u * p1.y + t * t * p2.y};
}
