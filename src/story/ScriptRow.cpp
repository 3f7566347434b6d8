/*
 * Turns the JSON rows of a script into ScriptRow objects and works out what a player shows for
 * each. readAll checks and pads the rows, so the accessors can address cells by fixed positions;
 * storyRow then finds the row to play or reports the end. view picks the cells of one answer,
 * settles the speaker first, and derives plate, typed text, backlog entries and tags from that.
 * The text helpers below it are static and work on raw script text, with names and break marks
 * still unreplaced.
 */
#include "story/ScriptRow.h"

#include <algorithm>
#include <iostream>

#include "core/MyUtil.h"
#include "core/Tables.h"

namespace {

// A static string, so that cell can return a reference to it for positions outside the row.
const std::string& none() {
  static const std::string n = "none";
  return n;
}

std::string breaksTo(std::string text, const std::string& replacement) {
  text = MyUtil::xReplace(text, "@", replacement);
  return MyUtil::xReplace(text, "＠", replacement);
}

std::string names(std::string_view text, const StoryNames& n) {
  std::string s = MyUtil::xReplace(std::string(text), "AAAAA", n.family);
  return MyUtil::xReplace(s, "BBBBB", n.given);
}

}  // namespace

int ScriptRow::cellCount(Layout layout) {
  switch (layout) {
    case Layout::Opening: return 8;
    case Layout::Ending: return 9;
    case Layout::TwoAnswers: return 6;
    case Layout::ThreeAnswers: return 8;
  }
  return 0;
}

std::vector<ScriptRow> ScriptRow::readAll(const nlohmann::json& rows, Layout layout, std::string_view where) {
  std::vector<ScriptRow> out;
  if (!rows.is_array() || rows.empty()) {
    std::cerr << "story: " << where << ": no rows; the story ends at once\n";
    return out;
  }
  const int count = cellCount(layout);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const nlohmann::json& row = rows[i];
    // The test for an empty row is needed because all_of is true for an empty range.
    const bool texts = row.is_array() && !row.empty() &&
                       std::all_of(row.begin(), row.end(), [](const nlohmann::json& c) { return c.is_string(); });
    if (!texts) {
      std::cerr << "story: " << where << ": row " << i << " is no list of texts; the story ends before it\n";
      // Stops instead of skipping the row, so the rows kept have the same indices as in the
      // script.
      break;
    }
    std::vector<std::string> cells;
    cells.reserve(std::max<std::size_t>(row.size(), static_cast<std::size_t>(count)));
    for (const auto& c : row) cells.push_back(c.get<std::string>());
    if (static_cast<int>(cells.size()) < count) {
      std::cerr << "story: " << where << ": row " << i << " has " << cells.size() << " of " << count
                << " cells; the missing ones read \"none\"\n";
      // A three-answer row with 5 cells gets three more, 5 to 7, which hold its tags. Rows that
      // are too long keep their extra cells.
      cells.resize(static_cast<std::size_t>(count), none());
    }
    out.emplace_back(layout, std::move(cells));
  }
  return out;
}

// The pointer refers into `rows` and holds only while that vector is left unchanged.
const ScriptRow* ScriptRow::storyRow(const std::vector<ScriptRow>& rows, int idx) {
  // The negative test comes first, since the cast would turn -1 into a huge index.
  if (idx < 0 || static_cast<std::size_t>(idx) >= rows.size()) return nullptr;
  const ScriptRow& row = rows[static_cast<std::size_t>(idx)];
  return row.isEnd() ? nullptr : &row;
}

ScriptRow::ScriptRow(Layout layout, std::vector<std::string> cells) : layout_(layout), cells_(std::move(cells)) {}

const std::string& ScriptRow::cell(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= cells_.size()) return none();
  return cells_[static_cast<std::size_t>(i)];
}

int ScriptRow::textCell(int answer) const {
  if (layout_ == Layout::Opening || layout_ == Layout::Ending) return 2;
  const int maxAnswer = layout_ == Layout::ThreeAnswers ? 3 : 2;
  // Answer 2 reads cell 3. The clamp keeps answer 3 of a two-answer row on cell 3 too; without it,
  // cell 4 would show tags as text.
  return 1 + std::clamp(answer, 1, maxAnswer);
}

// Tags follow the last text, so the offset depends on the layout: answer 2 reads cell 5 with two
// answers and cell 6 with three. Out-of-range answers are clamped as in textCell.
int ScriptRow::tagCell(int answer) const {
  switch (layout_) {
    case Layout::Opening:
    case Layout::Ending: return 3;
    case Layout::TwoAnswers: return 3 + std::clamp(answer, 1, 2);
    case Layout::ThreeAnswers: return 4 + std::clamp(answer, 1, 3);
  }
  return 3;
}

ScriptRow::View ScriptRow::view(const StoryNames& n, Tables& tables, int answer) const {
  const bool conversation = layout_ == Layout::TwoAnswers || layout_ == Layout::ThreeAnswers;
  View v;
  // A copy, because takeOverride cuts the marker out of it. The "this->" is needed since the new
  // variable hides the method of the same name.
  std::string text = this->text(answer);
  std::string code = speaker();
  if (conversation) {
    // Must run before the typed text and the backlog are made, or both would contain the marker.
    // Openings and endings skip it and keep such text as written.
    if (auto over = SpeakerCode::takeOverride(text)) code = *over;
  }
  v.speaker = SpeakerCode::of(code, layout_ == Layout::Opening ? SpeakerCode::Set::Opening : SpeakerCode::Set::All);
  v.plate = v.speaker.plateText(n, tables);
  v.typed = typed(text, n);
  v.log = logEntries(v.speaker, v.plate, text, n);
  v.tags = EffectTag::parse(tags(answer));
  // The opening reads only the text cues, the endings the portrait's fade and zoom as well;
  // their sounds, tunes and pictures come from cells of their own.
  const auto last = layout_ == Layout::Opening  ? EffectTag::Kind::Big
                    : layout_ == Layout::Ending ? EffectTag::Kind::Kakudai
                                                : EffectTag::Kind::Present;
  // Relies on the numeric order of EffectTag::Kind: an opening keeps 1 to 3, an ending 1 to 5, and
  // a conversation loses nothing.
  std::erase_if(v.tags, [&](const EffectTag& t) { return static_cast<int>(t.kind) > static_cast<int>(last); });
  return v;
}

std::string ScriptRow::typed(std::string_view text, const StoryNames& n) { return breaksTo(names(text, n), "\r"); }

int ScriptRow::breakCount(std::string_view text) {
  int count = 0;
  for (std::string_view mark : {std::string_view("@"), std::string_view("＠")}) {
    // Steps by the whole mark, as the full-width one takes several bytes. "a@b＠c" counts 2.
    for (auto at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + mark.size())) ++count;
  }
  return count;
}

std::vector<ScriptRow::LogEntry> ScriptRow::logEntries(const SpeakerCode& speaker, const std::string& plate,
                                                       std::string_view text, const StoryNames& n) {
  std::vector<LogEntry> log;
  switch (speaker.plate) {
    case SpeakerCode::Plate::Narration: log.push_back({std::string(kEmptyLine)}); break;
    case SpeakerCode::Plate::Named:
      log.push_back({std::string(kEmptyLine)});
      log.push_back({plate});
      break;
    case SpeakerCode::Plate::Keep: log.push_back({"\r"}); break;
  }
  // Side characters get a name line but no brackets; unknown codes have kind Narration and get
  // none either.
  const bool speech = speaker.kind == SpeakerCode::Kind::Heroine || speaker.kind == SpeakerCode::Kind::Man;
  const std::string named = names(text, n);
  // Each break closes and reopens the brackets: "A@B" becomes "「A」\r「B」" with 1 break. The breaks
  // are counted in the raw text, where the marks still stand.
  log.push_back({speech ? "「" + breaksTo(named, "」\r「") + "」" : breaksTo(named, "\r"), breakCount(text)});
  return log;
}

std::vector<ScriptRow::LogEntry> ScriptRow::answerLog(std::string_view answer) {
  // Removing the marks keeps the answer on one line, which is why its break count stays 0.
  return {{std::string(kEmptyLine)}, {"私の選択"}, {"【" + breaksTo(std::string(answer), "") + "】"}};
}
