#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class TextField;
}

// Writes a text into one text field one character per step, like a typewriter. It breaks
// lines itself by measuring each candidate line in a hidden twin of the field, drops the top
// line when the field is full, shows registered substrings in their own colour and size, and
// can complete the text at once.
//
// Every line is markup: the field's own line prefix (font, size, colour, alignment), the
// characters (escaped, coloured ones in their own span) and the line suffix. A line break in
// the queue is the character "Θ".
class TextWrite {
 public:
  static constexpr std::string_view kBreak = "Θ";

  // Reads the field's format, switches the field's own word wrap off, builds the twin and
  // counts how many lines of the field's own size fit its height.
  explicit TextWrite(std::shared_ptr<pf::TextField> field);
  ~TextWrite();
  TextWrite(const TextWrite&) = delete;
  TextWrite& operator=(const TextWrite&) = delete;

  // Empties the field, the twin, the queue and the lines; keeps the size, the line limit, the
  // colours, the speed and the waits.
  void clearText();
  void setDefaultFontSize() { setFontSize(_defaultSize); }
  // The size of every line from the next render on.
  void setFontSize(double size);
  // Registers a text to show in `color` ("#rrggbb") and, above 0, in `size`; it marks texts
  // added afterwards. A text already registered keeps its first registration.
  void setColor(const std::string& text, const std::string& color, double size = 0);
  void clearColor();
  // Appends the text (trimmed; line feeds and carriage returns become breaks); with
  // `newLine`, a text after others starts on a new line.
  void addText(const std::string& text, bool newLine = true);
  void writeStart();
  // One step: 0 not writing, 1 writing (a character written or a wait counted), 2 the queue
  // is exhausted (writing ends).
  int writeLoop();
  bool isStart() const { return writing_; }
  // Writes the rest of the queue at once (the field is rendered once, at the end): true when
  // a text was being written. A player's tap that completes a line this way does nothing else.
  bool textAllWrite();
  void setWriteSpeed(int frames);
  void setMachi(const std::string& character, int frames);
  void setMachiKai(int frames);
  void setMachiNoDisp(const std::string& character, int frames);
  // The twin grows by one 24-px line and the limit by one: the owner has made the field as
  // much taller.
  void textKakudai();

  int _lineMax() const { return lineLimit_; }
  int _lineNum() const { return lineNum_; }

  // How many lines the text would open if it were added now and written: the typewriter's own
  // wrapping, measured in the twin, without touching the queue or the field.
  int linesNeeded(const std::string& text, bool newLine = true);

  const std::shared_ptr<pf::TextField>& field() const { return field_; }
  double defaultSize() const { return _defaultSize; }
  const std::string& linePrefix() const { return prefix_; }

 private:
  struct Char {
    std::string text;   // one character
    std::string color;  // empty: plain
    double size = 0;    // 0: the prefix's size
  };
  struct ColorEntry {
    std::string text;
    std::string color;
    double size;
    std::vector<std::string> chars;
  };
  static constexpr int kNoExtra = 999999;

  // The characters an addText of `text` would append, colour marks included.
  std::vector<Char> prepare(const std::string& text, bool newLine, bool queueEmpty) const;
  // The markup of one character on a line.
  static std::string piece(const Char& c);
  // Whether the line with one more piece is wider than the twin allows.
  bool overflows(const std::string& line, const std::string& next);
  void openLine();
  void render();
  static int stored(int frames) { return frames <= 0 ? kNoExtra : frames; }

  std::shared_ptr<pf::TextField> field_;
  std::shared_ptr<pf::TextField> twin_;
  std::string prefix_;
  std::string suffix_;
  double _defaultSize = 24;

  std::vector<Char> queue_;
  std::vector<std::string> lines_{std::string()};  // 1-based: entry 0 stays empty
  int lineNum_ = 0;
  int lineLimit_ = 1;
  std::size_t position_ = 0;
  int charsOnLine_ = 0;
  int waitCount_ = 0;
  int currentWait_ = 10;
  int speed_ = 1;
  int breakWait_ = 0;
  std::map<std::string, int> waits_;
  std::map<std::string, int> hidden_;
  std::vector<ColorEntry> colors_;
  bool writing_ = false;
  bool holdRender_ = false;  // textAllWrite renders once at its end
};
