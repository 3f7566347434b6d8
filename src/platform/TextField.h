#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DisplayObject.h"

namespace pf {

enum class TextAlign { Left, Center, Right };

// A text format. Every member may be unset: a field's default format is complete, and a run
// of text sets only what differs from it, so the rest follows the default format.
struct TextFormat {
  std::optional<std::string> font = std::nullopt;
  std::optional<double> size = std::nullopt;      // the em size in pixels
  std::optional<uint32_t> color = std::nullopt;   // 0xRRGGBB
  std::optional<TextAlign> align = std::nullopt;  // per paragraph: the first character of a paragraph decides

  // These members, with the ones set in `over` replacing them.
  TextFormat mergedWith(const TextFormat& over) const;
  friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// "#rrggbb" (any case) to 0xRRGGBB; nothing for anything else.
std::optional<uint32_t> parseColor(std::string_view text);
// 0xRRGGBB to "#rrggbb".
std::string formatColor(uint32_t rgb);

// A text field with a fixed box, drawn top-aligned and clipped to the box.
//
// Content is a sequence of runs, each with its own format; set as plain text (`setText`,
// `appendText`) or as markup (`setHtmlText`). Markup reads and writes:
//
//   <p align="left|center|right"> ... </p>      a paragraph (each one after the first starts a line)
//   <font face="..." size="24" color="#ff6347"> ... </font>   a span; nested spans inherit
//   <br>                                        a line break
//   &amp; &lt; &gt; &quot; &apos; &#n; &#xh;    characters
//
// Carriage returns and line feeds in the text break lines too (a CR LF pair is one break).
// Anything else in the markup is skipped with a note on stderr; its text still shows.
//
// Wrapped fields break lines by the strict Japanese rules (no 。、」 or small kana at the start
// of a line). Text is set in from a gutter of 2 px on every side; widths and heights of the
// text exclude the gutters. Layout is cached and redone only when the content, the format or
// the box change; the drawn picture is cached per device scale.
class TextField : public DisplayObject {
 public:
  static constexpr double kGutter = 2;

  explicit TextField(double width = 100, double height = 100);
  ~TextField() override;

  // The box -------------------------------------------------------------------------------
  double boxWidth() const { return boxWidth_; }
  double boxHeight() const { return boxHeight_; }
  void setBoxSize(double width, double height);
  void setBoxWidth(double width) { setBoxSize(width, boxHeight_); }
  void setBoxHeight(double height) { setBoxSize(boxWidth_, height); }
  // A single-line field shows all its text on one line: line breaks do not break and nothing wraps.
  bool multiline() const { return multiline_; }
  void setMultiline(bool on);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);
  // The distance from one line's top to the next; 0 (the default) takes each line's own height.
  double linePitch() const { return linePitch_; }
  void setLinePitch(double pixels);

  // Format --------------------------------------------------------------------------------
  // Complete: the font, size, colour and alignment of every character that sets none itself.
  const TextFormat& defaultFormat() const { return default_; }
  // The members that `format` sets replace those of the default format.
  void setDefaultFormat(const TextFormat& format);

  // Content -------------------------------------------------------------------------------
  // The plain text: exactly as set and appended; after `setHtmlText`, the markup's characters
  // with paragraphs separated by carriage returns.
  const std::string& text() const { return text_; }
  void setText(std::string_view text);
  void appendText(std::string_view text);
  // Appends a run with its own format (for example a colour or a size).
  void appendText(std::string_view text, const TextFormat& format);
  // The content as markup: one <p> per paragraph and one <font> per run, every attribute
  // written out, characters escaped.
  std::string htmlText() const;
  void setHtmlText(std::string_view markup);

  // Measures, in the field's own units ------------------------------------------------------
  // Lines after breaking and wrapping; an empty text is one empty line.
  int numLines() const;
  // Width of one line (0-based), trailing blanks excluded; 0 outside the lines.
  double lineWidth(int line) const;
  // The characters of one line (0-based), without the break that ends it.
  std::string lineText(int line) const;
  // The widest line.
  double textWidth() const;
  // Sum of the lines' pitches.
  double textHeight() const;

  // Display -----------------------------------------------------------------------------------
  Rect contentBounds() const override;
  bool hitContent(Point local) const override;
  void drawContent(DrawContext& ctx, const DrawState& state) override;
  bool isInteractive() const override { return true; }

  // The box's picture at `scale` device pixels per unit (what drawContent draws); null while
  // there is nothing to draw. The same bitmap object is redrawn in place while its size holds.
  const BitmapDataPtr& raster(double scale);
  // The scale the last raster was drawn at (it may be lower than asked for very tall boxes).
  double rasterScale() const { return rasterScale_; }

 private:
  struct Run {
    std::string text;
    TextFormat format;
  };
  struct Layout;

  void changed();
  const Layout& layout() const;
  void addRun(std::string_view text, const TextFormat& format);

  double boxWidth_;
  double boxHeight_;
  bool multiline_ = true;
  bool wordWrap_ = false;
  double linePitch_ = 0;
  TextFormat default_;
  std::string text_;
  std::vector<Run> runs_;

  mutable std::unique_ptr<Layout> layout_;  // null when stale
  BitmapDataPtr raster_;
  double rasterScale_ = 0;
  bool rasterStale_ = true;
};

}  // namespace pf
