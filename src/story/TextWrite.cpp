/*
 * Types text into a field step by step, with its own queue, line list and wait counter. addText
 * queues characters, writeStart arms the writer, and writeLoop, called once per step, moves
 * position_ along the queue, opens lines and has render rebuild the field's markup from lines_.
 * textAllWrite drives the same loop to the end, so both ways wrap alike. The twin's content is
 * scratch, overwritten by each width measurement. Written characters stay in the queue until
 * clearText, which resets queue, lines and position_ together.
 */
#include "story/TextWrite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "core/MyUtil.h"
#include "platform/TextField.h"
#include "platform/TextMarkup.h"

namespace {

// The characters of a UTF-8 text, one code point each (a malformed byte stands alone).
std::vector<std::string> characters(std::string_view s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xE3 starts a three-byte character. A sequence cut short by
    // the end or broken by a wrong byte counts as one, so the loop moves on and loses no byte.
    std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + len > s.size()) len = 1;
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    }
    out.emplace_back(s.substr(i, len));
    i += len;
  }
  return out;
}

// 24 is written as 24, 22.5 as 22.50.
std::string sizeText(double size) {
  if (std::abs(size - std::round(size)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(size)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", size);
  return buf;
}

constexpr std::string_view kSizeAttr = "size=\"";

}  // namespace

TextWrite::TextWrite(std::shared_ptr<pf::TextField> field) : field_(std::move(field)) {
  // 1. The markup the field puts around a text of its own format.
  const std::string kept = field_->htmlText();
  // What stands before the sample in the returned markup becomes prefix_, what follows it suffix_.
  // The plain text is trimmed because a line end added by the field could make the search fail;
  // without a match both stay empty.
  field_->setHtmlText("あ");
  const std::string html = field_->htmlText();
  const std::string plain = MyUtil::trim(field_->text());
  const auto at = plain.empty() ? std::string::npos : html.find(plain);
  if (at != std::string::npos) {
    prefix_ = html.substr(0, at);
    suffix_ = html.substr(at + plain.size());
  }
  field_->setHtmlText(kept);

  // 2. The default size: the first size attribute of the prefix.
  if (const auto s = prefix_.find(kSizeAttr); s != std::string::npos) {
    const char* begin = prefix_.data() + s + kSizeAttr.size();
    double v = 0;
    const auto [end, ec] = std::from_chars(begin, prefix_.data() + prefix_.size(), v);
    if (ec == std::errc() && v > 0) _defaultSize = v;
  }

  // 3, 4. The field breaks no line itself; the twin measures with the same settings.
  field_->setWordWrap(false);
  twin_ = std::make_shared<pf::TextField>(field_->boxWidth(), field_->boxHeight());
  twin_->setDefaultFormat(field_->defaultFormat());
  twin_->setMultiline(field_->multiline());
  twin_->setWordWrap(false);
  twin_->setLinePitch(field_->linePitch());

  // 5. Lines of "あ" whose height fits inside the box (its gutters excluded). A field whose
  // text stops growing (a single-line field) ends the count there.
  const double room = twin_->boxHeight() - 2 * pf::TextField::kGutter;
  std::string probe = "あ";
  twin_->setHtmlText(prefix_ + probe + suffix_);
  double height = twin_->textHeight();
  lineLimit_ = 1;
  // If each line took 24 px and the room were 100, heights up to 96 would fit and 120 would not,
  // giving a limit of 4. The count starts at 1, so a field too low for one line still gets one.
  while (true) {
    probe += "\rあ";
    twin_->setHtmlText(prefix_ + probe + suffix_);
    const double next = twin_->textHeight();
    if (next > room) break;
    if (next <= height) {
      std::cerr << "TextWrite: the field's text stops growing at " << lineLimit_
                << " lines (a single-line field?); that is its line limit\n";
      break;
    }
    height = next;
    ++lineLimit_;
  }
  twin_->setText("");
}

TextWrite::~TextWrite() = default;

void TextWrite::clearText() {
  field_->setText("");
  twin_->setText("");
  queue_.clear();
  // Entry 0 must remain, since openLine appends and lineNum_ counts from 1.
  lines_.assign(1, std::string());
  lineNum_ = 0;
  position_ = 0;
  charsOnLine_ = 0;
  writing_ = false;
}

void TextWrite::setFontSize(double size) {
  const std::string value = sizeText(size);
  std::string out;
  std::size_t from = 0;
  for (auto at = prefix_.find(kSizeAttr); at != std::string::npos; at = prefix_.find(kSizeAttr, from)) {
    const std::size_t valueStart = at + kSizeAttr.size();
    const std::size_t valueEnd = prefix_.find('"', valueStart);
    if (valueEnd == std::string::npos) break;
    out.append(prefix_, from, valueStart - from);
    out += value;
    from = valueEnd;
  }
  out.append(prefix_, from, std::string::npos);
  prefix_ = std::move(out);
}

void TextWrite::setColor(const std::string& text, const std::string& color, double size) {
  // prepare reads the first character of every registered text, so an empty one must not get in.
  if (text.empty()) return;
  if (std::any_of(colors_.begin(), colors_.end(), [&](const ColorEntry& e) { return e.text == text; })) return;
  colors_.push_back({text, color, size, characters(text)});
}

void TextWrite::clearColor() { colors_.clear(); }

std::vector<TextWrite::Char> TextWrite::prepare(const std::string& text, bool newLine, bool queueEmpty) const {
  std::vector<Char> added;
  // Written characters still count as queued, so only a text added to a cleared queue goes without
  // the break.
  if (newLine && !queueEmpty) added.push_back({std::string(kBreak), {}, 0});
  for (std::string& c : characters(MyUtil::trim(text))) {
    if (c == "\r" || c == "\n") c = std::string(kBreak);
    added.push_back({std::move(c), {}, 0});
  }
  // Registered texts, matched within these characters only; hidden marks inside a match are
  // skipped and stay plain.
  auto isHidden = [&](const std::string& c) { return hidden_.count(c) > 0; };
  for (const ColorEntry& r : colors_) {
    const std::size_t length = r.chars.size();
    // With "AB" registered and * a hidden mark, "A*B" matches: the index steps over the mark, and
    // A and B take the colour. Where matches of two registrations overlap, the later one in
    // colors_ wins, as it writes last.
    for (std::size_t i = 0; i + length <= added.size(); ++i) {
      if (added[i].text != r.chars[0]) continue;
      std::size_t at = i + 1;
      bool match = true;
      for (std::size_t k = 1; k < length && match; ++k) {
        while (at < added.size() && isHidden(added[at].text)) ++at;
        match = at < added.size() && added[at].text == r.chars[k];
        ++at;
      }
      if (!match) continue;
      for (std::size_t k = i; k < at; ++k) {
        if (isHidden(added[k].text)) continue;
        added[k].color = r.color;
        added[k].size = r.size;
      }
    }
  }
  return added;
}

void TextWrite::addText(const std::string& text, bool newLine) {
  std::vector<Char> added = prepare(text, newLine, queue_.empty());
  queue_.insert(queue_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

void TextWrite::writeStart() {
  // A call while writing must not restart the wait. Otherwise waitCount_ starts at a full wait, so
  // the next writeLoop writes at once.
  if (writing_) return;
  currentWait_ = speed_;
  waitCount_ = speed_;
  writing_ = true;
}

std::string TextWrite::piece(const Char& c) {
  const std::string escaped = pf::markup::escape(c.text);
  if (c.color.empty()) return escaped;
  std::string span = "<font color=\"" + c.color + "\"";
  if (c.size > 0) span += " size=\"" + sizeText(c.size) + "\"";
  return span + ">" + escaped + "</font>";
}

bool TextWrite::overflows(const std::string& line, const std::string& next) {
  twin_->setHtmlText(prefix_ + line + next + suffix_);
  return twin_->textWidth() > twin_->boxWidth() - 3;
}

void TextWrite::openLine() {
  ++lineNum_;
  // At the limit the top line goes and the count stays: with a limit of 3, lines_ holds entries 0
  // to 3, entry 1 is erased, and the new line becomes entry 3 again.
  if (lineNum_ > lineLimit_) {
    lineNum_ = lineLimit_;
    lines_.erase(lines_.begin() + 1);
  }
  lines_.emplace_back();
}

void TextWrite::render() {
  if (holdRender_) return;
  std::string markup = prefix_;
  for (int i = 1; i <= lineNum_; ++i) {
    if (i > 1) markup += '\r';
    markup += lines_[static_cast<std::size_t>(i)];
  }
  markup += suffix_;
  field_->setHtmlText(markup);
}

int TextWrite::writeLoop() {
  if (!writing_) return 0;
  while (true) {
    if (position_ >= queue_.size()) {
      writing_ = false;
      return 2;
    }
    // Counts one step of the wait: at a wait of 3, two calls return 1 and the third writes.
    if (++waitCount_ < currentWait_) return 1;
    waitCount_ = 0;
    const Char& c = queue_[position_];
    if (c.text == kBreak) {
      // A break opens no line itself: the next written character does.
      currentWait_ = breakWait_;
      render();
      ++position_;
      charsOnLine_ = 0;
      return 1;
    }
    if (auto h = hidden_.find(c.text); h != hidden_.end()) {
      // With speed 1 and 5 extra frames the wait is 6, and this step already counts as 1. With
      // speed 1 and no extra, the next character is handled in this same step.
      currentWait_ = speed_ + (h->second == kNoExtra ? 0 : h->second);
      ++position_;
      continue;  // this frame is the first of its wait
    }
    if (charsOnLine_ == 0) openLine();
    std::string& line = lines_[static_cast<std::size_t>(lineNum_)];
    const std::string next = piece(c);
    // Too wide: the character goes to a new line, unless the line is still empty (a
    // character wider than the field stands alone rather than never being placed).
    if (!line.empty() && overflows(line, next)) {
      // position_ stays, so the same character comes round again and finds charsOnLine_ at 0,
      // which opens the line.
      charsOnLine_ = 0;
      continue;
    }
    line += next;
    render();
    currentWait_ = speed_;
    if (auto w = waits_.find(c.text); w != waits_.end() && w->second != kNoExtra) currentWait_ += w->second;
    ++position_;
    ++charsOnLine_;
    return 1;
  }
}

bool TextWrite::textAllWrite() {
  if (!writing_) return false;
  holdRender_ = true;
  // Waits pass at once: every step writes, as the steps of the frames would in turn.
  do {
    // One short of the wait, so the increment in writeLoop reaches it.
    waitCount_ = std::max(waitCount_, currentWait_ - 1);
  } while (writeLoop() != 2);
  holdRender_ = false;
  render();
  return true;
}

// Follows writeLoop's wrapping but ignores the line limit: on an empty log, "AB", a line feed and
// "C" open 2 lines. It starts from the line as it now stands, so the count holds once the queue
// has been written out.
int TextWrite::linesNeeded(const std::string& text, bool newLine) {
  const std::vector<Char> added = prepare(text, newLine, queue_.empty());
  // The state the queue's end leaves: lines open, characters on the current one.
  int chars = charsOnLine_;
  std::string line = lineNum_ > 0 && chars > 0 ? lines_[static_cast<std::size_t>(lineNum_)] : std::string();
  int opened = 0;
  for (const Char& c : added) {
    if (c.text == kBreak) {
      chars = 0;
      continue;
    }
    if (hidden_.count(c.text)) continue;
    const std::string next = piece(c);
    if (chars > 0 && !line.empty() && overflows(line, next)) chars = 0;
    if (chars == 0) {
      ++opened;
      line.clear();
    }
    line += next;
    ++chars;
  }
  return opened;
}

void TextWrite::setWriteSpeed(int frames) { speed_ = std::max(1, frames); }
void TextWrite::setMachi(const std::string& character, int frames) { waits_[character] = stored(frames); }
void TextWrite::setMachiKai(int frames) { breakWait_ = stored(frames); }
// The mark stays hidden even with 0 frames; it then adds no extra wait.
void TextWrite::setMachiNoDisp(const std::string& character, int frames) { hidden_[character] = stored(frames); }

void TextWrite::textKakudai() {
  twin_->setBoxHeight(twin_->boxHeight() + 24);
  ++lineLimit_;
}
