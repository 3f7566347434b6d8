/*
 * Turns the text of a play script into a flat list of actions and carries them out against a
 * stepped session. The parser reads line by line, unrolls repeats by copying their bodies, and
 * keeps a lower bound of the frame reached, so that many mistakes are found before the game
 * starts. The runner then walks the list by index, ticking the session where an action waits, and
 * stops at the first failed action or game error. A restart ends the walk early and returns the
 * index at which the next process goes on.
 */
#include "app/ScriptRunner.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "app/SteppedSession.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "platform/Browser.h"
#include "platform/DisplayWalk.h"
#include "platform/LifeCycle.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/StoredValue.h"
#include "platform/TextField.h"
#include "platform/ValueJson.h"
#include "platform/WebView.h"

namespace script {

namespace {

// Far beyond any scenario (about 4.8 days of play at 24 frames a second).
constexpr int64_t kMaxFrame = 10'000'000;
// Clock moves up to about 317 years.
constexpr double kMaxClockSeconds = 1e10;
// Repeats and sweeps are unrolled; this bounds what a script can make of them.
constexpr std::size_t kMaxActions = 1'000'000;
// Together with kMaxActions this keeps the products in endRepeat and endRepeatUntil near 100
// thousand million at most, far inside 64 bits.
constexpr int64_t kMaxRepeat = 100'000;
// 64 GiB, counted in KiB.
constexpr int64_t kMaxMemoryKiB = 64 * 1024 * 1024;

// Thrown by the parser and its helpers without a place; parse catches it and puts the file and the
// parser's current line in front.
struct ParseError {
  std::string reason;
};

// A word as a view into the expanded line, so it is valid only while that string lives. The offset
// lets expect-save and expect-text take the rest of the line with its inner blanks instead of
// single words.
struct Token {
  std::string_view text;
  std::size_t offset;
};

// The carriage return counts as blank, so a script with CRLF line ends reads the same as one with
// LF.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line up to its comment: a '#' at the start of a word, outside a JSON string.
std::string_view withoutComment(std::string_view line) {
  // The line "tap a.b # note" is cut before the '#', while "tap a#b" stays whole. A quote that is
  // not closed hides a later '#' up to the end of the line.
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '#' && (i == 0 || blank(line[i - 1]))) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Splits at runs of blanks: "wait  24" gives "wait" at offset 0 and "24" at offset 6. A line of
// blanks gives no words.
std::vector<Token> words(std::string_view line) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) out.push_back({line.substr(start, i - start), start});
  }
  return out;
}

std::string quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('\'');
  out.append(s);
  out.push_back('\'');
  return out;
}

// The whole word must be used up, so "12x" is refused. from_chars takes no leading '+' and does
// read "inf" and "nan", which the finite test turns away.
double number(std::string_view s) {
  double d = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) {
    throw ParseError{quoted(s) + " is not a number"};
  }
  return d;
}

// A number too large for 64 bits sets ec and gets the same message as one outside the limits.
// "24.0" is refused too, since reading stops at the dot.
int64_t count(std::string_view s, int64_t min, int64_t max, const char* what) {
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || n < min || n > max) {
    throw ParseError{quoted(s) + " is not " + what + " from " + std::to_string(min) + " to " + std::to_string(max)};
  }
  return n;
}

int64_t frameCount(std::string_view s) { return count(s, 0, kMaxFrame, "a frame count"); }

std::string dottedPath(std::string_view s, const char* what) {
  // These four tests together rule out an empty name at the front, at the end or between two dots.
  if (s.empty() || s.front() == '.' || s.back() == '.' || s.find("..") != std::string_view::npos) {
    throw ParseError{quoted(s) + " is not a " + what + " (names joined by '.')"};
  }
  return std::string(s);
}

std::string fileWithExtension(std::string_view s, std::string_view ext) {
  // With <= a bare ".png" is refused: there must be a name before the extension.
  if (s.size() <= ext.size() || s.substr(s.size() - ext.size()) != ext) {
    throw ParseError{quoted(s) + " is not a " + std::string(ext) + " file name"};
  }
  return std::string(s);
}

void arity(const std::vector<Token>& w, std::size_t n, const char* form) {
  // n counts the words after the verb, and w holds the verb as well.
  if (w.size() != n + 1) throw ParseError{"usage: " + std::string(form)};
}

// The lines of a `repeat` (or of the whole script) as they are read.
struct Block {
  // Where the repeat stands, for messages about it once its last line has been read; 0 for the
  // block of the whole script.
  int line = 0;
  int64_t times = 1;
  Verb until = Verb::Quit;  // UntilFor or UntilScene for a `repeat … until`, else Quit
  std::string condition;    // its path or class
  std::vector<Action> actions;
  int64_t frames = 0;  // how far the lines move the script at least (waits on a condition count 0)
};

// The line with each ${NAME} replaced by its value.
std::string expand(std::string_view line, const Values& values) {
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::size_t open = line.find("${", i);
    if (open == std::string_view::npos) break;
    const std::size_t close = line.find('}', open + 2);
    if (close == std::string_view::npos) throw ParseError{"${ without }"};
    const std::string name(line.substr(open + 2, close - open - 2));
    const auto found = values.find(name);
    if (found == values.end()) throw ParseError{"no value for ${" + name + "} (give it with --set " + name + "=VALUE)"};
    out.append(line.substr(i, open - i));
    out.append(found->second);
    // The search goes on behind the '}' in the source line, so a value that itself holds "${" is
    // copied as it stands and cannot lead to an endless expansion.
    i = close + 1;
  }
  out.append(line.substr(std::min(i, line.size())));
  return out;
}

// Keeps a stack of blocks: the first is the whole script, and each open repeat adds one on top.
// Actions and frames go to the topmost block; "end" takes it off and writes its unrolled body into
// the one below. Call line for the lines in order, then finish once.
class Parser {
 public:
  Parser(Script& s, const Values& values) : s_(s), values_(values) { blocks_.push_back({}); }

  void line(int lineNo, std::string_view raw) {
    // Set before anything can throw, so that an error names this line.
    line_ = lineNo;
    // The comment is cut before the values go in. A '#' inside a value is therefore kept, and a
    // name in a comment needs no value. A value with blanks in it becomes several words.
    const std::string text = expand(withoutComment(raw), values_);
    const std::vector<Token> w = words(text);
    if (w.empty()) return;
    const std::string_view verb = w[0].text;
    if (verb == "uses") return uses(w);
    if (verb == "repeat") return repeat(w);
    if (verb == "end") {
      arity(w, 0, "end");
      if (blocks_.size() == 1) throw ParseError{"end without repeat"};
      return endRepeat();
    }
    if (verb == "sweep") return sweep(w);
    Action a = base();
    if (verb == "at") {
      arity(w, 1, "at FRAME");
      if (blocks_.size() > 1) throw ParseError{"at cannot stand in a repeat (its frame would come again); use wait"};
      a.verb = Verb::At;
      a.frames = frameCount(w[1].text);
      // The frame known here is only a lower bound. After "wait 48", "at 24" fails here; after
      // "wait-for a.b 100", which counts 0, it passes, and the runner checks it again against the
      // real frame.
      if (a.frames < frame()) {
        throw ParseError{"at " + std::to_string(a.frames) + " is before frame " + std::to_string(frame()) +
                         ", where the script already is (frames only go forward)"};
      }
      // The block gains only the distance, so that frame() is then exactly the frame asked for.
      advance(a.frames - frame());
    } else if (verb == "wait") {
      arity(w, 1, "wait FRAMES");
      a.verb = Verb::Wait;
      a.frames = frameCount(w[1].text);
      advance(a.frames);
    } else if (verb == "wait-scene") {
      arity(w, 2, "wait-scene CLASS MAX-FRAMES");
      a.verb = Verb::WaitScene;
      a.text = std::string(w[1].text);
      a.frames = count(w[2].text, 1, kMaxFrame, "a frame limit");
    } else if (verb == "wait-for") {
      arity(w, 2, "wait-for PATH MAX-FRAMES");
      a.verb = Verb::WaitFor;
      a.text = dottedPath(w[1].text, "dotted path");
      a.frames = count(w[2].text, 1, kMaxFrame, "a frame limit");
    } else if (verb == "tap") {
      // One word after the verb is a path and two are coordinates; any other number falls through
      // to point, whose usage text names both forms.
      if (w.size() == 2) {
        a.verb = Verb::TapPath;
        a.text = dottedPath(w[1].text, "dotted path");
      } else {
        point(w, a, Verb::Tap, "tap X Y | tap PATH");
      }
    } else if (verb == "press") {
      point(w, a, Verb::Press, "press X Y");
    } else if (verb == "move") {
      point(w, a, Verb::Move, "move X Y");
    } else if (verb == "release") {
      point(w, a, Verb::Release, "release X Y");
    } else if (verb == "clock") {
      arity(w, 1, "clock +SECONDS");
      const std::string_view s = w[1].text;
      if (s.size() < 2 || s.front() != '+') throw ParseError{"usage: clock +SECONDS"};
      // The '+' is taken off because number would refuse it. "+-5" gets through as -5 and is
      // stopped by the range test below.
      const double seconds = number(s.substr(1));
      if (seconds < 0 || seconds > kMaxClockSeconds) throw ParseError{quoted(s) + " is out of range"};
      a.verb = Verb::Clock;
      // Kept in milliseconds: "+1.5" becomes 1500. The largest value allowed gives 10^13, well
      // within the 64 bits.
      a.amount = std::llround(seconds * 1000);
    } else if (verb == "suspend" || verb == "resume" || verb == "quit" || verb == "restart" ||
               verb == "expect-no-web" || verb == "mark-memory") {
      if (w.size() != 1) throw ParseError{"usage: " + std::string(verb)};
      a.verb = verb == "suspend"         ? Verb::Suspend
               : verb == "resume"        ? Verb::Resume
               : verb == "quit"          ? Verb::Quit
               : verb == "restart"       ? Verb::Restart
               : verb == "expect-no-web" ? Verb::ExpectNoWeb
                                         : Verb::MarkMemory;
    } else if (verb == "snap") {
      arity(w, 1, "snap FILE.png");
      a.verb = Verb::Snap;
      a.text = fileWithExtension(w[1].text, ".png");
    } else if (verb == "save") {
      arity(w, 1, "save FILE.json");
      a.verb = Verb::Save;
      a.text = fileWithExtension(w[1].text, ".json");
    } else if (verb == "expect-scene") {
      arity(w, 1, "expect-scene CLASS");
      a.verb = Verb::ExpectScene;
      a.text = std::string(w[1].text);
    } else if (verb == "expect-save") {
      if (w.size() < 3) throw ParseError{"usage: expect-save KEY JSON-VALUE"};
      a.verb = Verb::ExpectSave;
      a.text = dottedPath(w[1].text, "dotted key");
      // Taken from the line rather than from the words, so that JSON with blanks in it, such as
      // {"a": [1, 2]}, arrives whole.
      const std::string_view rest = std::string_view(text).substr(w[2].offset);
      std::string why;
      if (!pf::parseJsonValue(rest, a.expected, why)) throw ParseError{"the expected value is not JSON: " + why};
    } else if (verb == "expect-text") {
      if (w.size() < 3) throw ParseError{"usage: expect-text PATH TEXT"};
      a.verb = Verb::ExpectText;
      a.text = dottedPath(w[1].text, "dotted path");
      // Inner blanks are kept as written. Those at the end are dropped, since they may only be
      // what stood before a comment.
      a.value = text.substr(w[2].offset);
      while (!a.value.empty() && blank(a.value.back())) a.value.pop_back();
    } else if (verb == "expect-web" || verb == "expect-browser") {
      arity(w, 1, verb == "expect-web" ? "expect-web TEXT" : "expect-browser TEXT");
      a.verb = verb == "expect-web" ? Verb::ExpectWeb : Verb::ExpectBrowser;
      a.text = std::string(w[1].text);
      // The flag is already final here, as uses is accepted only before the first action. Without
      // it the runner would take the opened address itself for a fault.
      if (a.verb == Verb::ExpectBrowser && !s_.usesBrowser) {
        throw ParseError{"expect-browser needs 'uses browser' at the top of the script"};
      }
    } else if (verb == "expect-memory") {
      arity(w, 1, "expect-memory KIB");
      a.verb = Verb::ExpectMemory;
      a.amount = count(w[1].text, 0, kMaxMemoryKiB, "a number of KiB");
    } else {
      throw ParseError{"unknown verb " + quoted(verb)};
    }
    // Reached by the verbs that make one plain action. sweep adds its own, and the repeat lines do
    // their own counting.
    add(std::move(a));
  }

  // After the last line.
  void finish() {
    if (blocks_.size() > 1) {
      // The error belongs to the innermost open repeat, not to the last line read.
      line_ = blocks_.back().line;
      throw ParseError{"repeat without end"};
    }
    s_.actions = std::move(blocks_.front().actions);
    // The program has ended: what is left to do is to look at the files it left, or start it
    // again.
    int quitLine = 0;
    // Runs over the unrolled list, so a quit inside a repeat is seen together with the pass after
    // it: "repeat 2" around a single quit is refused, because the second quit follows the first.
    // Zero means no quit is in force, which works because lines count from 1.
    for (const Action& a : s_.actions) {
      if (a.verb == Verb::Restart) {
        quitLine = 0;
      } else if (quitLine && a.verb != Verb::Save && a.verb != Verb::ExpectSave) {
        line_ = a.line;
        throw ParseError{"only save, expect-save and restart can follow quit (line " + std::to_string(quitLine) + ")"};
      } else if (a.verb == Verb::Quit) {
        quitLine = a.line;
      }
    }
  }

  int lineNo() const { return line_; }

 private:
  Action base() const {
    Action a;
    a.line = line_;
    return a;
  }
  // The frames of the enclosing blocks plus those of one pass of the open repeat so far. It is a
  // lower bound, since waits on a condition add nothing.
  int64_t frame() const {
    int64_t f = 0;
    for (const Block& b : blocks_) f += b.frames;
    return f;
  }
  // Frames go to the innermost block, but the limit is tested on the sum over the stack.
  void advance(int64_t frames) {
    blocks_.back().frames += frames;
    if (frame() > kMaxFrame) throw ParseError{"the script goes beyond frame " + std::to_string(kMaxFrame)};
  }
  // Counts an action when its line is read, once even inside a repeat; the end of the repeat
  // corrects the count for its passes.
  void add(Action a) {
    if (++actionCount_ > kMaxActions) throw ParseError{"the script makes more than " + std::to_string(kMaxActions) + " actions"};
    blocks_.back().actions.push_back(std::move(a));
  }
  void point(const std::vector<Token>& w, Action& a, Verb v, const char* form) {
    arity(w, 2, form);
    a.verb = v;
    a.x = number(w[1].text);
    a.y = number(w[2].text);
  }

  void uses(const std::vector<Token>& w) {
    arity(w, 1, "uses app-service | uses browser");
    // A repeat that has just been opened holds no action yet, so the depth of the stack has to be
    // tested as well.
    if (actionCount_ > 0 || blocks_.size() > 1) throw ParseError{"uses must come before the first action"};
    // Picks the flag by name and refuses other names; the reference lets the check for a second
    // use and the assignment serve both.
    bool& flag = w[1].text == "app-service" ? s_.usesAppService
                 : w[1].text == "browser"   ? s_.usesBrowser
                                            : throw ParseError{"unknown use " + quoted(w[1].text) +
                                                               " (app-service, browser)"};
    if (flag) throw ParseError{"uses " + std::string(w[1].text) + " twice"};
    flag = true;
  }

  // `repeat TIMES`, or `repeat MAX until-for PATH` / `repeat MAX until-scene CLASS`.
  void repeat(const std::vector<Token>& w) {
    const char* form = "repeat TIMES | repeat MAX until-for PATH | repeat MAX until-scene CLASS";
    if (w.size() != 2 && w.size() != 4) throw ParseError{std::string("usage: ") + form};
    // A plain repeat may run 0 times, which drops its body. With a condition the least is 1, and
    // the count in endRepeatUntil relies on this.
    Block b{line_, count(w[1].text, w.size() == 2 ? 0 : 1, kMaxRepeat, "a number of times"), Verb::Quit, {}, {}, 0};
    if (w.size() == 4) {
      if (w[2].text == "until-for") {
        b.until = Verb::UntilFor;
        b.condition = dottedPath(w[3].text, "dotted path");
      } else if (w[2].text == "until-scene") {
        b.until = Verb::UntilScene;
        b.condition = std::string(w[3].text);
      } else {
        throw ParseError{std::string("usage: ") + form};
      }
    }
    blocks_.push_back(std::move(b));
  }

  void endRepeat() {
    Block body = std::move(blocks_.back());
    // From here on the topmost block is the enclosing one, which receives the copies and the
    // frames.
    blocks_.pop_back();
    if (body.until != Verb::Quit) return endRepeatUntil(std::move(body));
    const std::size_t size = body.actions.size();
    // The body was counted once when its lines were read (a repeat 0 makes none of it).
    actionCount_ = actionCount_ - size + size * static_cast<std::size_t>(body.times);
    // Tested before anything is copied, so that a huge repeat costs no memory. A body of 3 actions
    // repeated 4 times was counted as 3 and is now counted as 12.
    if (actionCount_ > kMaxActions) {
      throw ParseError{"the repeat of line " + std::to_string(body.line) + " makes more than " +
                       std::to_string(kMaxActions) + " actions"};
    }
    // A body of 10 frames repeated 5 times adds 50 to the enclosing block, and 0 times adds
    // nothing.
    advance(body.frames * body.times);
    for (int64_t pass = 1; pass <= body.times; ++pass) {
      const std::string tag = std::to_string(pass) + " of " + std::to_string(body.times);
      for (const Action& a : body.actions) {
        Action copy = a;
        // Inner repeats are unrolled first, so their tag is already there and the outer one goes
        // in front: "2 of 3, 1 of 4" is the second outer pass and the first inner one.
        copy.pass = a.pass.empty() ? tag : tag + ", " + a.pass;
        blocks_.back().actions.push_back(std::move(copy));
      }
    }
  }

  // Each pass is led by a check that skips the rest once the condition holds; a last check
  // after the last pass fails the run when it still does not. How many frames the passes take
  // is not known before the run, so they count none (as the waits on a condition).
  void endRepeatUntil(Block body) {
    // One pass is the body and its leading check. With 2 actions and at most 3 passes, size is 3
    // and the list gains 3 * 3 + 1 = 10 actions. Two of them were counted when their lines were
    // read, so the count grows by 8.
    const std::size_t size = body.actions.size() + 1;
    actionCount_ += size * static_cast<std::size_t>(body.times) - body.actions.size() + 1;
    if (actionCount_ > kMaxActions) {
      throw ParseError{"the repeat of line " + std::to_string(body.line) + " makes more than " +
                       std::to_string(kMaxActions) + " actions"};
    }
    for (int64_t pass = 1; pass <= body.times; ++pass) {
      Action check = base();
      check.line = body.line;
      check.verb = body.until;
      check.text = body.condition;
      // The passes after this one, each with its check, and the last check.
      check.amount = static_cast<int64_t>(size) * (body.times - pass + 1);
      blocks_.back().actions.push_back(check);
      const std::string tag = std::to_string(pass) + " of at most " + std::to_string(body.times);
      for (const Action& a : body.actions) {
        Action copy = a;
        copy.pass = a.pass.empty() ? tag : tag + ", " + a.pass;
        blocks_.back().actions.push_back(std::move(copy));
      }
    }
    Action last = base();
    last.line = body.line;
    last.verb = body.until == Verb::UntilFor ? Verb::UntilForFinal : Verb::UntilSceneFinal;
    last.text = body.condition;
    // Serves only the failure message here, as the number of passes tried; this action waits for
    // no frames.
    last.frames = body.times;
    blocks_.back().actions.push_back(std::move(last));
  }

  // A press at the first point, then one move a frame along the lines through the points, the
  // release at the last point with the last move.
  void sweep(const std::vector<Token>& w) {
    // The verb, the frames and the coordinate pairs make an even number of words, and two points
    // are the least: 2 + 4 = 6.
    if (w.size() < 6 || w.size() % 2 != 0) throw ParseError{"usage: sweep FRAMES X1 Y1 X2 Y2 [X Y ...]"};
    const int64_t frames = count(w[1].text, 1, 100'000, "a number of frames");
    std::vector<pf::Point> points;
    for (std::size_t i = 2; i < w.size(); i += 2) points.push_back({number(w[i].text), number(w[i + 1].text)});
    // For (0,0), (30,0), (30,10) this holds 0, 30, 40. A sweep of 4 frames then moves 10 units a
    // frame, to (10,0), (20,0), (30,0) and (30,10), however the points are spaced.
    std::vector<double> at{0};  // length along the lines up to each point
    for (std::size_t i = 1; i < points.size(); ++i) {
      at.push_back(at.back() + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
    }
    // Finds the line on which the distance d falls and goes the fitting share of it. The search
    // starts at 1 and stops at the last point, so i - 1 and i are valid indexes.
    const auto along = [&](double d) {
      std::size_t i = 1;
      while (i + 1 < points.size() && at[i] < d) ++i;
      const double span = at[i] - at[i - 1];
      // Two equal points in a row make a line of length 0; t is then 1, which avoids dividing by
      // zero.
      const double t = span > 0 ? std::clamp((d - at[i - 1]) / span, 0.0, 1.0) : 1.0;
      return pf::Point{points[i - 1].x + (points[i].x - points[i - 1].x) * t,
                       points[i - 1].y + (points[i].y - points[i - 1].y) * t};
    };
    // One action, however long: a sweep of many frames in a repeat of many passes stays small.
    Action a = base();
    a.verb = Verb::Sweep;
    a.frames = frames;
    // One point for the press and one for each frame; the runner relies on the first being the
    // press and the last being the release.
    a.points.reserve(static_cast<std::size_t>(frames) + 1);
    a.points.push_back(points.front());
    for (int64_t k = 1; k <= frames; ++k) {
      // The last point is copied rather than worked out, so that rounding cannot shift the release
      // away from the coordinates in the script.
      a.points.push_back(k == frames ? points.back()
                                     : along(at.back() * static_cast<double>(k) / static_cast<double>(frames)));
    }
    advance(frames);
    add(std::move(a));
  }

  Script& s_;
  const Values& values_;
  std::vector<Block> blocks_;
  // Actions of the unrolled script so far, over the whole stack of blocks.
  std::size_t actionCount_ = 0;
  int line_ = 0;
};

// Stream formatting leaves out trailing zeros, so 320 prints as "320", where std::to_string would
// give "320.000000".
std::string show(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Names from the stage down to the element, for messages.
std::string nameTrail(const pf::DisplayObject* obj) {
  std::string out;
  // Stops at the object without a parent, which is left out of the trail. A null pointer, or such
  // an object itself, gives an empty trail and so the text for the stage.
  for (const pf::DisplayObject* o = obj; o && o->parent(); o = o->parent()) {
    const std::string name = o->name().empty() ? "(unnamed)" : o->name();
    out = out.empty() ? name : name + "." + out;
  }
  return out.empty() ? "the stage (nothing takes the point)" : out;
}

// The process's resident memory in KiB (0 when it cannot be read).
int64_t residentKiB() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  // The second number of statm counts pages: with pages of 4096 bytes, 5000 of them are 20000 KiB.
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Carries out the actions of one process of the run. Errors reach it in two ways: an action
// returns a status other than 0 with its message already printed, or a handler called from inside
// the game leaves a text in fault_, which run reports against the action then under way.
class Runner {
 public:
  Runner(const Script& s, SteppedSession& session, std::filesystem::path outDir)
      : s_(s), session_(session), outDir_(std::move(outDir)) {
    // An error that escapes a handler of the game fails the run: the player would have met a
    // part that stopped halfway.
    pf::runtime().setErrorHandler([this](const std::string& message) {
      std::cerr << "error: " << message << "\n";
      // Only the first error is kept as the reason for the failure; later ones are still printed
      // above.
      if (fault_.empty()) fault_ = "the game reported an error: " + message;
    });
    // A scripted run never starts the system browser; it records the addresses.
    pf::setUrlOpener([this](const std::string& url) {
      opened_.push_back(url);
      if (!s_.usesBrowser && fault_.empty()) {
        fault_ = "the game opened " + url + " in the browser, and the script does not say 'uses browser'";
      }
      return true;
    });
  }
  ~Runner() {
    // Both handlers hold a pointer to this object, so they must not outlive it.
    pf::runtime().setErrorHandler(nullptr);
    pf::setUrlOpener(nullptr);
  }

  Outcome run(std::size_t from) {
    for (std::size_t i = from; i < s_.actions.size(); ++i) {
      const Action& a = s_.actions[i];
      const bool ended = pf::lifeCycle().quitting();
      // Tested before each action, because the game may have quit by itself during the one before.
      // The files can still be looked at then, but nothing can be played.
      if (ended && a.verb != Verb::Save && a.verb != Verb::ExpectSave && a.verb != Verb::Restart) {
        if (quitByScript_) return done(fail(a, "the game has quit; only save, expect-save and restart can follow"));
        return done(fail(a, "the game quit at frame " + std::to_string(quitFrame_) + ", before this line"));
      }
      if (a.verb == Verb::Restart) {
        // The game may already have ended through an earlier quit line. The request is made before
        // the fault is read, so an error while quitting still fails the run instead of being lost
        // with this process.
        if (!ended) session_.requestQuit();
        if (!fault_.empty()) return done(fail(a, fault_));
        // The index behind the restart, with the frame and the clock shift, is what the next
        // process needs to carry on. The index counts unrolled actions, so it fits only the same
        // script read with the same values.
        return {0, Resume{i + 1, session_.frame(), session_.wallShift()}};
      }
      if (a.verb == Verb::UntilFor || a.verb == Verb::UntilScene) {
        std::string why;
        // With 2 actions in the body and at most 3 passes, the first check stands at 0 with amount
        // 9 and the last check at 9. The jump lands on 9 and the loop's step moves on to 10, past
        // the last check. The distance is relative, so it also holds for copies made by an outer
        // repeat.
        if (until(a, why)) i += static_cast<std::size_t>(a.amount);
        continue;
      }
      // A failed action has printed its own message and goes first; a fault noted in the meantime
      // is reported only when the action itself passed.
      if (const int status = act(a); status != 0) return done(status);
      if (!fault_.empty()) return done(fail(a, fault_));
    }
    return done(0);
  }

 private:
  static Outcome done(int status) { return {status, std::nullopt}; }

  // Prints the place and the reason and returns 1, so that callers can pass the result on as their
  // status.
  int fail(const Action& a, const std::string& message) const {
    std::cerr << "roommate: " << s_.file << ":" << a.line << (a.pass.empty() ? "" : " (pass " + a.pass + ")")
              << ": frame " << session_.frame() << ": " << message << "\n";
    return 1;
  }

  Main& main() const { return *session_.main(); }
  pf::Stage& stage() const { return pf::runtime().stage(); }

  // One tick; false when the run must stop (the game quit or failed).
  bool tick() {
    session_.tick();
    // Notes the first frame at which the game was seen to quit, for the message in run; later
    // ticks leave it alone.
    if (pf::lifeCycle().quitting() && !quitFrame_) quitFrame_ = session_.frame();
    return !pf::lifeCycle().quitting() && fault_.empty();
  }

  int act(const Action& a) {
    switch (a.verb) {
      case Verb::At:
        // The parser could not foresee how long the waits on a condition take, so the frame may
        // already have gone by.
        if (session_.frame() > a.frames) {
          return fail(a, "at " + std::to_string(a.frames) + ": the run is already at frame " +
                             std::to_string(session_.frame()));
        }
        // Ends early when the game quits or fails, and still returns 0: run finds a fault right
        // after this and a quit before the next action.
        while (session_.frame() < a.frames && tick()) {
        }
        return 0;
      case Verb::Wait:
        for (int64_t n = 0; n < a.frames && tick(); ++n) {
        }
        return 0;
      case Verb::WaitScene: return waitUntil(a, [&](std::string& why) { return sceneIs(a.text, why); });
      case Verb::WaitFor: return waitUntil(a, [&](std::string& why) { return reach(a.text, why).has_value(); });
      case Verb::Tap:
        // No tick comes between the two, so the press and the release belong to the same frame.
        session_.press({a.x, a.y});
        session_.release({a.x, a.y});
        return 0;
      case Verb::TapPath: return tapPath(a);
      case Verb::Press: session_.press({a.x, a.y}); return 0;
      case Verb::Move: session_.move({a.x, a.y}); return 0;
      case Verb::Release: session_.release({a.x, a.y}); return 0;
      case Verb::Sweep:
        session_.press(a.points.front());
        for (std::size_t k = 1; k < a.points.size(); ++k) {
          if (!tick()) return 0;  // the game quit or failed: run reports it
          session_.move(a.points[k]);
        }
        session_.release(a.points.back());
        return 0;
      case Verb::Clock: session_.shiftWall(a.amount); return 0;
      // The window's life cycle: minimised, restored, closed.
      case Verb::Suspend: session_.setHidden(true); return 0;
      case Verb::Resume: session_.setHidden(false); return 0;
      case Verb::Quit:
        quitByScript_ = true;
        session_.requestQuit();
        return 0;
      case Verb::Restart:  // handled by run
      case Verb::UntilFor:
      case Verb::UntilScene: return 0;
      case Verb::UntilForFinal:
      case Verb::UntilSceneFinal: {
        std::string why;
        // A single look straight after the last pass, without a tick, so a condition that this
        // pass brought about still counts.
        if (until(a, why)) return 0;
        return fail(a, std::string(a.verb == Verb::UntilForFinal ? "repeat until-for " : "repeat until-scene ") + a.text +
                           ": not after " + std::to_string(a.frames) + " passes: " + why);
      }
      case Verb::Snap: return snap(a);
      case Verb::Save: return save(a);
      case Verb::ExpectScene: {
        std::string why;
        return sceneIs(a.text, why) ? 0 : fail(a, "expect-scene " + a.text + ": " + why);
      }
      case Verb::ExpectSave: return expectSave(a);
      case Verb::ExpectText: return expectText(a);
      case Verb::ExpectWeb: return expectWeb(a);
      case Verb::ExpectNoWeb: {
        const auto pages = shownPages();
        if (pages.empty()) return 0;
        return fail(a, "expect-no-web: " + std::to_string(pages.size()) + " web page(s) show, the first " + pages.front());
      }
      case Verb::ExpectBrowser: return expectBrowser(a);
      case Verb::MarkMemory:
        // A second mark replaces the first; expect-memory compares with the latest one.
        memoryMark_ = residentKiB();
        memoryMarkLine_ = a.line;
        std::cout << "roommate: " << s_.file << ":" << a.line << ": frame " << session_.frame()
                  << ": resident memory " << memoryMark_ << " KiB (mark)" << std::endl;
        return 0;
      case Verb::ExpectMemory: return expectMemory(a);
    }
    return 0;
  }

  // Ticks until the condition holds, at most the action's limit.
  template <class Condition>
  int waitUntil(const Action& a, Condition holds) {
    std::string why;
    // The condition is tested before the first tick and again after the last: a limit of 24 means
    // up to 24 ticks and 25 tests, and a condition that already holds costs no frame.
    for (int64_t n = 0;; ++n) {
      // Cleared on each round, so that the message at the end gives the reason of the last test.
      why.clear();
      if (holds(why)) return 0;
      if (n == a.frames) break;
      if (!tick()) {
        if (!fault_.empty()) return 0;  // reported by run
        return fail(a, "the game quit at frame " + std::to_string(session_.frame()) + " while waiting");
      }
    }
    const std::string verb = a.verb == Verb::WaitScene ? "wait-scene " : "wait-for ";
    return fail(a, verb + a.text + ": not within " + std::to_string(a.frames) + " frames: " + why);
  }

  // The condition of a `repeat … until`.
  bool until(const Action& a, std::string& why) {
    if (a.verb == Verb::UntilFor || a.verb == Verb::UntilForFinal) return reach(a.text, why).has_value();
    return sceneIs(a.text, why);
  }

  bool sceneIs(const std::string& cls, std::string& why) const {
    // The class name is empty while a scene change is under way, so expect-scene fails during one
    // and wait-scene ticks on through it.
    const std::string live = main().sceneController->getStartClass();
    if (live == cls) return true;
    why = "the live scene is " + (live.empty() ? std::string("none yet (a scene change is under way)") : live);
    return false;
  }

  std::filesystem::path outFile(const std::string& name) const {
    const std::filesystem::path p(name);
    return p.is_absolute() ? p : outDir_ / p;
  }

  // The element at PATH: in the live scene, else among the application object's own children
  // (the interstitial and the curtain are there).
  pf::DisplayObjectPtr element(const std::string& path, std::string& why) const {
    const auto scene = main().sceneController->getStartScene();
    if (!scene) {
      why = "no scene has started (a scene change is under way)";
      return nullptr;
    }
    const auto root = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(scene->sceneObject());
    // Stays null when the scene's object is not a container. The path is then looked up only under
    // the application object, which also serves names the scene does not have.
    pf::DisplayObjectPtr obj = root ? root->getChildByPath(path) : nullptr;
    if (!obj) obj = main().getChildByPath(path);
    if (!obj) why = "no such element in " + main().sceneController->getStartClass();
    return obj;
  }

  // Where a touch reaches the element at PATH: the centre of its drawn bounds, as the output
  // delivers it; nothing, with the reason, when a player could not touch it there.
  std::optional<pf::Point> reach(const std::string& path, std::string& why) {
    const pf::DisplayObjectPtr obj = element(path, why);
    if (!obj) return std::nullopt;
    // An element drawn at (100, 200) with a size of 80 by 40 gives the centre (140, 220), which
    // landing then turns into the point where the touch really arrives.
    const pf::Rect r = pf::drawnBounds(*obj);
    if (r.isEmpty()) {
      why = "hidden (nothing of it is drawn)";
      return std::nullopt;
    }
    const pf::Point p = session_.landing({r.x + r.width / 2, r.y + r.height / 2});
    const std::string at = "(" + show(p.x) + ", " + show(p.y) + ")";
    // Overlays are asked before the stage, as they take the touch first. One that takes everything
    // blocks at any point, a web view only inside its view port.
    for (const auto& o : stage().overlays()) {
      const auto web = std::dynamic_pointer_cast<pf::WebView>(o);
      if (o->overlayTakesAll() || (web && web->attached() && web->viewPort().contains(p.x, p.y))) {
        why = "not touchable at " + at + ": " + (web ? "the web page " + web->location() : std::string("a player")) +
              " over the stage takes the touch";
        return std::nullopt;
      }
    }
    // The touch reaches the element when it goes to the element or into it; content that can
    // never be a target itself (a picture, a shape) is reached when the touch goes to its
    // nearest ancestor that takes it, on its drawn part.
    const pf::DisplayObjectPtr target = stage().hitTarget(p.x, p.y);
    // The stage is shut out as a target because it is an ancestor of whatever is shown: a touch
    // that nothing took would otherwise count as reaching the element.
    const bool reaches = target && (target->isDescendantOf(obj.get()) ||
                                    (!obj->isInteractive() && obj->mouseEnabled() && target.get() != &stage() &&
                                     obj->isDescendantOf(target.get()) && obj->hitTestPoint(p.x, p.y, true)));
    if (!reaches) {
      why = "not touchable at " + at + ": a touch there goes to " + nameTrail(target.get());
      return std::nullopt;
    }
    return p;
  }

  int tapPath(const Action& a) {
    std::string why;
    // The same test as in wait-for, made once on the current frame. It does not wait, so an
    // element that is still covered or hidden fails the run with the reason.
    const std::optional<pf::Point> p = reach(a.text, why);
    if (!p) return fail(a, "tap " + a.text + ": " + why);
    session_.press(*p);
    session_.release(*p);
    return 0;
  }

  int expectText(const Action& a) {
    std::string why;
    // Only looks the element up and does not ask whether it can be touched, so a hidden or covered
    // field can be tested too.
    const pf::DisplayObjectPtr obj = element(a.text, why);
    if (!obj) return fail(a, "expect-text " + a.text + ": " + why);
    const auto field = std::dynamic_pointer_cast<pf::TextField>(obj);
    if (!field) return fail(a, "expect-text " + a.text + ": not a text field");
    // Part of the text is enough, and upper and lower case must match.
    if (field->text().find(a.value) != std::string::npos) return 0;
    return fail(a, "expect-text " + a.text + ": " + quoted(std::string_view(a.value)) + " is not in " + quoted(std::string_view(field->text())));
  }

  int snap(const Action& a) {
    const std::filesystem::path file = outFile(a.text);
    if (!session_.savePng(file)) return fail(a, "snap: cannot write " + file.string());
    // Entered only after the picture has been written, so the list names no picture whose writing
    // failed.
    recordSnapshot(outDir_, file, "frame " + std::to_string(session_.frame()));
    return 0;
  }

  // The web pages that show on the stage: their addresses.
  std::vector<std::string> shownPages() {
    const pf::Rect area{0, 0, static_cast<double>(stage().stageWidth()), static_cast<double>(stage().stageHeight())};
    std::vector<std::string> out;
    for (const auto& o : stage().overlays()) {
      const auto web = std::dynamic_pointer_cast<pf::WebView>(o);
      // A page counts when some part of its view port lies on the stage; one moved wholly outside
      // is left out.
      if (web && web->showsPage() && !web->viewPort().intersection(area).isEmpty()) out.push_back(web->location());
    }
    return out;
  }

  int expectWeb(const Action& a) {
    const auto pages = shownPages();
    for (const std::string& url : pages) {
      if (url.find(a.text) != std::string::npos) return 0;
    }
    std::string shown;
    for (const std::string& url : pages) shown += (shown.empty() ? "" : ", ") + url;
    return fail(a, "expect-web " + a.text + ": " + (pages.empty() ? "no web page shows" : "the pages shown are " + shown));
  }

  int expectBrowser(const Action& a) {
    std::vector<std::string> seen;
    // Takes the list and leaves it empty, so an address can satisfy one expect-browser only.
    // Addresses that do not match are dropped with it.
    seen.swap(opened_);
    for (const std::string& url : seen) {
      if (url.find(a.text) != std::string::npos) return 0;
    }
    std::string list;
    for (const std::string& url : seen) list += (list.empty() ? "" : ", ") + url;
    return fail(a, "expect-browser " + a.text + ": " +
                       (seen.empty() ? "nothing was opened in the browser" : "the browser opened only " + list));
  }

  int expectMemory(const Action& a) {
    // Zero means no mark. After a restart a new runner starts without one, as sizes of two
    // processes cannot be compared.
    if (!memoryMarkLine_) return fail(a, "expect-memory: no mark-memory before it in this process");
    const int64_t now = residentKiB();
    const int64_t growth = now - memoryMark_;
    std::cout << "roommate: " << s_.file << ":" << a.line << ": frame " << session_.frame() << ": resident memory "
              << now << " KiB, " << (growth >= 0 ? "+" : "") << growth << " KiB since the mark of line "
              << memoryMarkLine_ << std::endl;
    // Memory that shrank gives a negative growth and passes, since the limit is at least 0.
    if (growth <= a.amount) return 0;
    return fail(a, "expect-memory " + std::to_string(a.amount) + ": resident memory grew by " + std::to_string(growth) +
                       " KiB since line " + std::to_string(memoryMarkLine_) + " (" + std::to_string(memoryMark_) +
                       " KiB, now " + std::to_string(now) + " KiB)");
  }

  // The primary save file as it is on the disk once the queued writes are done.
  bool primarySave(const Action& a, const std::string& what, pf::Value& out, int& status) const {
    // Writes run in the background; without this wait the file could still hold the state from
    // before the last save.
    session_.settleFiles();
    const std::string name = main().so->fileName() + "_prim";
    pf::StoredValue v = pf::readStoredValue(session_.files(), name);
    if (v.status == pf::StoredValue::Status::Ok) {
      out = std::move(v.value);
      return true;
    }
    const char* state = v.status == pf::StoredValue::Status::Missing ? "missing" : "unreadable";
    status = fail(a, what + ": the save file " + name + " is " + state + (v.why.empty() ? "" : ": " + v.why));
    return false;
  }

  int save(const Action& a) {
    pf::Value data;
    int status = 0;
    if (!primarySave(a, "save", data, status)) return status;
    const std::filesystem::path path = outFile(a.text);
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, opening the file fails and is
    // reported below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << pf::toJsonText(data) << "\n";
    // Closed before the test, because a full disk may show only when the last buffer is written
    // out.
    out.close();
    if (!out) return fail(a, "save: cannot write " + path.string());
    return 0;
  }

  int expectSave(const Action& a) {
    const std::string what = "expect-save " + a.text;
    pf::Value data;
    int status = 0;
    if (!primarySave(a, what, data, status)) return status;
    // Walks down one key at a time. For "items.2.name" it takes items from the object, index 2
    // from that list and name from what lies there; walked keeps the part already passed, for the
    // messages.
    const pf::Value* at = &data;
    std::string walked;
    std::string_view rest = a.text;
    while (!rest.empty()) {
      const std::size_t dot = rest.find('.');
      const std::string_view key = rest.substr(0, dot);
      rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
      if (at->isList()) {
        const auto index = pf::Value::indexFromKey(key);
        // Under a list the key has to be an index; a name there is a mistake in the script and
        // gets its own message.
        if (!index) return fail(a, what + ": " + walked + " is a list and " + quoted(key) + " is no index");
        at = &(*at)[*index];
      } else if (at->isObject()) {
        at = &(*at)[key];
      } else if (at->isUndefined()) {
        break;  // missing: compared below as undefined
      } else {
        // Keys are left but the value is plain, such as a number, so the path leads nowhere; this
        // differs from a missing value.
        return fail(a, what + ": " + walked + " is " + pf::toJsonText(*at, -1) + ", which holds nothing under it");
      }
      if (!walked.empty()) walked.push_back('.');
      walked.append(key);
    }
    if (*at == a.expected) return 0;
    return fail(a, what + ": is " + (at->isUndefined() ? std::string("missing") : pf::toJsonText(*at, -1)) +
                       ", expected " + pf::toJsonText(a.expected, -1));
  }

  const Script& s_;
  SteppedSession& session_;
  std::filesystem::path outDir_;
  std::string fault_;               // the first error the game reported, or an unexpected browser
  std::vector<std::string> opened_;  // addresses opened in the browser since the last expect-browser
  bool quitByScript_ = false;
  int64_t quitFrame_ = 0;
  int64_t memoryMark_ = 0;
  int memoryMarkLine_ = 0;
};

}  // namespace

std::optional<Script> parse(const std::string& file, const std::string& text, std::string& error,
                            const Values& values) {
  Script s;
  s.file = file;
  Parser parser(s, values);
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  try {
    while (std::getline(in, line)) parser.line(++lineNo, line);
    parser.finish();
  } catch (const ParseError& e) {
    // The parser's own line is used rather than the loop's counter, because finish moves it back
    // to the line at fault.
    error = file + ":" + std::to_string(parser.lineNo()) + ": " + e.reason;
    return std::nullopt;
  }
  return s;
}

Outcome run(const Script& script, SteppedSession& session, const std::filesystem::path& outDir, const Resume& from) {
  // The runner lives for this statement only, so its handlers are taken down again before the
  // outcome reaches the caller.
  return Runner(script, session, outDir).run(from.next);
}

void recordSnapshot(const std::filesystem::path& outDir, const std::filesystem::path& picture,
                    const std::string& caption) {
  std::error_code ec;
  const std::filesystem::path rel = std::filesystem::relative(picture, outDir, ec);
  // Opened for appending, so pictures taken after a restart join those of the process before it.
  // The folder outDir has to exist, as nothing here creates it.
  std::ofstream index(outDir / "snapshots.txt", std::ios::app | std::ios::binary);
  // A picture without a relative path to outDir is listed by the path it was given.
  index << (ec || rel.empty() ? picture : rel).string() << "\t" << caption << "\n";
}

}  // namespace script
