#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/EffectTag.h"
#include "story/SpeakerCode.h"

class Tables;

// One row of a story script: a list of text cells, "none" marking an empty one. Cell 0 is the
// kind ("start", "middle", "select", "end"), cell 1 the speaker code. The layouts:
//
//   opening (8 cells)      kind, speaker, text, tags (vib, small, big), sound, tune, background, -
//   ending (9 cells)       kind, speaker, text, tags (vib, small, big, fade, kakudai), sound, tune,
//                          background, portrait code ("PYUA12"), present
//   two answers (6)        kind, speaker, text 1, text 2, tags 1, tags 2          (stages 1 to 3)
//   three answers (8)      kind, speaker, text 1, text 2, text 3, tags 1, tags 2, tags 3
//
// In a conversation, text k and tags k belong to answer k after the choice; before it and in
// the select row the players read answer 1's cells.
//
// Rows are copies of the cached script: nothing a player does changes the tables' rows.
class ScriptRow {
 public:
  enum class Layout { Opening, Ending, TwoAnswers, ThreeAnswers };
  static int cellCount(Layout layout);
  static Layout conversationLayout(int stage) { return stage >= 4 ? Layout::ThreeAnswers : Layout::TwoAnswers; }

  // The rows of one story as the players read them. A list that is missing or empty gives no
  // row; a row that is no list of texts ends the story before it; a short row reads its
  // missing cells as "none". Each fault is one line on stderr naming `where` and the row.
  static std::vector<ScriptRow> readAll(const nlohmann::json& rows, Layout layout, std::string_view where);

  // The row at `idx` of an opening or an ending, or null where the story has ended: no row
  // there, or its end marker (which is never shown).
  static const ScriptRow* storyRow(const std::vector<ScriptRow>& rows, int idx);

  ScriptRow(Layout layout, std::vector<std::string> cells);

  Layout layout() const { return layout_; }
  // The cell, or "none" past the row's end.
  const std::string& cell(int i) const;
  const std::string& kind() const { return cell(0); }
  bool isEnd() const { return kind() == "end"; }
  const std::string& speaker() const { return cell(1); }
  // The cells of answer k (1 to 3): its text and its tags.
  const std::string& text(int answer = 1) const { return cell(textCell(answer)); }
  const std::string& tags(int answer = 1) const { return cell(tagCell(answer)); }
  // The opening's and the endings' own cells.
  const std::string& sound() const { return cell(4); }
  const std::string& tune() const { return cell(5); }
  const std::string& background() const { return cell(6); }
  const std::string& portrait() const { return cell(7); }
  const std::string& present() const { return cell(8); }

  // One backlog entry: the text and the line breaks it holds.
  struct LogEntry {
    std::string text;
    int breaks = 0;
    friend bool operator==(const LogEntry&, const LogEntry&) = default;
  };

  // What a player shows for a row.
  struct View {
    SpeakerCode speaker;          // after an inline override
    std::string plate;            // the name plate when speaker.plate is Named
    std::string typed;            // the text for the typewriter
    std::vector<LogEntry> log;    // the backlog entries, in order
    std::vector<EffectTag> tags;  // the cues the layout reads, in acting order
  };
  // The row spoken for answer k: speaker and plate (an inline override in a conversation's
  // text wins over cell 1), the typed text, the backlog entries and the tags.
  View view(const StoryNames& names, Tables& tables, int answer = 1) const;

  // "AAAAA" becomes the family name, "BBBBB" the given name, "@" and "＠" line breaks.
  static std::string typed(std::string_view text, const StoryNames& names);
  // The "@" and "＠" of a text.
  static int breakCount(std::string_view text);
  // The backlog entries of a row: an empty line, the name, the text (in 「 」 line by line
  // for the heroine and the man).
  static std::vector<LogEntry> logEntries(const SpeakerCode& speaker, const std::string& plate,
                                          std::string_view text, const StoryNames& names);
  // The entries after the player's answer: an empty line, "私の選択", the answer in 【 】
  // without its "@" and "＠".
  static std::vector<LogEntry> answerLog(std::string_view answer);

  static constexpr std::string_view kEmptyLine = "　　　";  // three ideographic spaces

 private:
  int textCell(int answer) const;
  int tagCell(int answer) const;

  Layout layout_;
  std::vector<std::string> cells_;
};
