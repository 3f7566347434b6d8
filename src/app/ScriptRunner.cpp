#include "app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "app/HeadlessSession.h"
#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "platform/DisplayWalk.h"
#include "platform/LifeCycle.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/StoredValue.h"
#include "platform/ValueJson.h"

namespace script {

namespace {

// Far beyond any scenario (about 4.8 days of play at 24 frames a second).
constexpr int64_t kMaxFrame = 10'000'000;
// Clock moves up to about 317 years.
constexpr double kMaxClockSeconds = 1e10;

struct ParseError {
  std::string reason;
};

struct Token {
  std::string_view text;
  std::size_t offset;
};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line up to its comment: a '#' at the start of a word, outside a JSON string.
std::string_view withoutComment(std::string_view line) {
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

double number(std::string_view s) {
  double d = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d)) {
    throw ParseError{quoted(s) + " is not a number"};
  }
  return d;
}

int64_t frameCount(std::string_view s) {
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || n < 0 || n > kMaxFrame) {
    throw ParseError{quoted(s) + " is not a frame count from 0 to " + std::to_string(kMaxFrame)};
  }
  return n;
}

std::string dottedPath(std::string_view s, const char* what) {
  if (s.empty() || s.front() == '.' || s.back() == '.' || s.find("..") != std::string_view::npos) {
    throw ParseError{quoted(s) + " is not a " + what + " (names joined by '.')"};
  }
  return std::string(s);
}

std::string fileWithExtension(std::string_view s, std::string_view ext) {
  if (s.size() <= ext.size() || s.substr(s.size() - ext.size()) != ext) {
    throw ParseError{quoted(s) + " is not a " + std::string(ext) + " file name"};
  }
  return std::string(s);
}

void arity(const std::vector<Token>& w, std::size_t n, const char* form) {
  if (w.size() != n + 1) throw ParseError{"usage: " + std::string(form)};
}

enum class LineKind { Empty, Placement, Action };

// One line with its verb; `frame` is where the script stands, moved by `at` and `wait`.
LineKind parseLine(std::string_view line, int64_t& frame, Action& a) {
  const std::vector<Token> w = words(withoutComment(line));
  if (w.empty()) return LineKind::Empty;
  const std::string_view verb = w[0].text;
  a.frame = frame;
  auto point = [&](Verb v, const char* form) {
    arity(w, 2, form);
    a.verb = v;
    a.x = number(w[1].text);
    a.y = number(w[2].text);
  };
  if (verb == "at") {
    arity(w, 1, "at FRAME");
    const int64_t to = frameCount(w[1].text);
    if (to < frame) {
      throw ParseError{"at " + std::to_string(to) + " is before frame " + std::to_string(frame) +
                       ", where the script already is (frames only go forward)"};
    }
    frame = to;
    return LineKind::Placement;
  }
  if (verb == "wait") {
    arity(w, 1, "wait FRAMES");
    frame += frameCount(w[1].text);
    if (frame > kMaxFrame) throw ParseError{"the script goes beyond frame " + std::to_string(kMaxFrame)};
    return LineKind::Placement;
  }
  if (verb == "tap") {
    if (w.size() == 2) {
      a.verb = Verb::TapPath;
      a.text = dottedPath(w[1].text, "dotted path");
    } else {
      point(Verb::Tap, "tap X Y | tap PATH");
    }
  } else if (verb == "press") {
    point(Verb::Press, "press X Y");
  } else if (verb == "move") {
    point(Verb::Move, "move X Y");
  } else if (verb == "release") {
    point(Verb::Release, "release X Y");
  } else if (verb == "clock") {
    arity(w, 1, "clock +SECONDS");
    const std::string_view s = w[1].text;
    if (s.size() < 2 || s.front() != '+') throw ParseError{"usage: clock +SECONDS"};
    const double seconds = number(s.substr(1));
    if (seconds < 0 || seconds > kMaxClockSeconds) throw ParseError{quoted(s) + " is out of range"};
    a.verb = Verb::Clock;
    a.millis = std::llround(seconds * 1000);
  } else if (verb == "suspend" || verb == "resume" || verb == "quit") {
    arity(w, 0, verb == "suspend" ? "suspend" : verb == "resume" ? "resume" : "quit");
    a.verb = verb == "suspend" ? Verb::Suspend : verb == "resume" ? Verb::Resume : Verb::Quit;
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
    const std::string_view rest = withoutComment(line).substr(w[2].offset);
    std::string why;
    if (!pf::parseJsonValue(rest, a.expected, why)) throw ParseError{"the expected value is not JSON: " + why};
  } else {
    throw ParseError{"unknown verb " + quoted(verb)};
  }
  return LineKind::Action;
}

std::string show(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Names from the stage down to the element, for messages.
std::string nameTrail(const pf::DisplayObject* obj) {
  std::string out;
  for (const pf::DisplayObject* o = obj; o && o->parent(); o = o->parent()) {
    const std::string name = o->name().empty() ? "(unnamed)" : o->name();
    out = out.empty() ? name : name + "." + out;
  }
  return out.empty() ? "the stage (nothing takes the point)" : out;
}

class Runner {
 public:
  Runner(const Script& s, HeadlessSession& session, std::filesystem::path outDir)
      : s_(s), session_(session), outDir_(std::move(outDir)) {}

  int run() {
    for (const Action& a : s_.actions) {
      while (session_.frame() < a.frame) {
        session_.tick();
        if (pf::lifeCycle().quitting()) {
          return fail(a, "the game quit at frame " + std::to_string(session_.frame()) + ", before this line");
        }
      }
      const bool ended = pf::lifeCycle().quitting();
      if (ended && a.verb != Verb::Save && a.verb != Verb::ExpectSave) {
        return fail(a, "the game has quit; only save and expect-save can look at what it left");
      }
      if (const int status = act(a); status != 0) return status;
    }
    // An `at` or `wait` after the last action still runs its frames.
    while (session_.frame() < s_.endFrame && !pf::lifeCycle().quitting()) session_.tick();
    return 0;
  }

 private:
  int fail(const Action& a, const std::string& message) const {
    std::cerr << "roommate: " << s_.file << ":" << a.line << ": frame " << a.frame << ": " << message << "\n";
    return 1;
  }

  Main& main() const { return *session_.main(); }
  pf::Stage& stage() const { return pf::runtime().stage(); }

  int act(const Action& a) {
    switch (a.verb) {
      case Verb::Tap:
        stage().pointerDown(a.x, a.y);
        stage().pointerUp(a.x, a.y);
        return 0;
      case Verb::TapPath: return tapPath(a);
      case Verb::Press: stage().pointerDown(a.x, a.y); return 0;
      case Verb::Move: stage().pointerMove(a.x, a.y); return 0;
      case Verb::Release: stage().pointerUp(a.x, a.y); return 0;
      case Verb::Clock: session_.shiftWall(a.millis); return 0;
      // The window's life cycle: minimised, restored, closed.
      case Verb::Suspend: pf::lifeCycle().reportHidden(true); return 0;
      case Verb::Resume: pf::lifeCycle().reportHidden(false); return 0;
      case Verb::Quit: pf::lifeCycle().reportQuitRequest(); return 0;
      case Verb::Snap:
        if (!session_.savePng(outFile(a.text))) return fail(a, "snap: cannot write " + outFile(a.text).string());
        return 0;
      case Verb::Save: return save(a);
      case Verb::ExpectScene: {
        const std::string live = main().sceneController->getStartClass();
        if (live == a.text) return 0;
        return fail(a, "expect-scene " + a.text + ": the live scene is " +
                           (live.empty() ? "none yet (a scene change is under way)" : live));
      }
      case Verb::ExpectSave: return expectSave(a);
    }
    return 0;
  }

  std::filesystem::path outFile(const std::string& name) const {
    const std::filesystem::path p(name);
    return p.is_absolute() ? p : outDir_ / p;
  }

  int tapPath(const Action& a) {
    const std::string what = "tap " + a.text;
    const auto scene = main().sceneController->getStartScene();
    if (!scene) return fail(a, what + ": no scene has started (a scene change is under way)");
    const auto root = std::dynamic_pointer_cast<pf::DisplayObjectContainer>(scene->sceneObject());
    const pf::DisplayObjectPtr obj = root ? root->getChildByPath(a.text) : nullptr;
    if (!obj) return fail(a, what + ": no such element in " + main().sceneController->getStartClass());
    const pf::Rect r = pf::drawnBounds(*obj);
    if (r.isEmpty()) return fail(a, what + ": hidden (nothing of it is drawn)");
    const double x = r.x + r.width / 2, y = r.y + r.height / 2;
    // The touch reaches the element when it goes to the element or into it; content that can
    // never be a target itself (a picture, a shape) is reached when the touch goes to its
    // nearest ancestor that takes it, on its drawn part.
    const pf::DisplayObjectPtr target = stage().hitTarget(x, y);
    const bool reaches = target->isDescendantOf(obj.get()) ||
                         (!obj->isInteractive() && obj->mouseEnabled() && target.get() != &stage() &&
                          obj->isDescendantOf(target.get()) && obj->hitTestPoint(x, y, true));
    if (!reaches) {
      return fail(a, what + ": not touchable at (" + show(x) + ", " + show(y) + "): a touch there goes to " +
                         nameTrail(target.get()));
    }
    stage().pointerDown(x, y);
    stage().pointerUp(x, y);
    return 0;
  }

  // The primary save file as it is on the disk once the queued writes are done.
  bool primarySave(const Action& a, const std::string& what, pf::Value& out, int& status) const {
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
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << pf::toJsonText(data) << "\n";
    out.close();
    if (!out) return fail(a, "save: cannot write " + path.string());
    return 0;
  }

  int expectSave(const Action& a) {
    const std::string what = "expect-save " + a.text;
    pf::Value data;
    int status = 0;
    if (!primarySave(a, what, data, status)) return status;
    const pf::Value* at = &data;
    std::string walked;
    std::string_view rest = a.text;
    while (!rest.empty()) {
      const std::size_t dot = rest.find('.');
      const std::string_view key = rest.substr(0, dot);
      rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
      if (at->isList()) {
        const auto index = pf::Value::indexFromKey(key);
        if (!index) return fail(a, what + ": " + walked + " is a list and " + quoted(key) + " is no index");
        at = &(*at)[*index];
      } else if (at->isObject()) {
        at = &(*at)[key];
      } else if (at->isUndefined()) {
        break;  // missing: compared below as undefined
      } else {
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
  HeadlessSession& session_;
  std::filesystem::path outDir_;
};

}  // namespace

std::optional<Script> parse(const std::string& file, const std::string& text, std::string& error) {
  Script s;
  s.file = file;
  int64_t frame = 0;
  int lineNo = 0;
  int quitLine = 0;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    ++lineNo;
    Action a;
    a.line = lineNo;
    LineKind kind = LineKind::Empty;
    try {
      kind = parseLine(line, frame, a);
    } catch (const ParseError& e) {
      error = file + ":" + std::to_string(lineNo) + ": " + e.reason;
      return std::nullopt;
    }
    if (kind == LineKind::Empty) continue;
    // The program has ended: what is left to do is to look at the files it left.
    if (quitLine && !(kind == LineKind::Action && (a.verb == Verb::Save || a.verb == Verb::ExpectSave))) {
      error = file + ":" + std::to_string(lineNo) + ": only save and expect-save can follow quit (line " +
              std::to_string(quitLine) + ")";
      return std::nullopt;
    }
    if (kind == LineKind::Placement) continue;
    if (a.verb == Verb::Quit) quitLine = lineNo;
    s.actions.push_back(std::move(a));
  }
  s.endFrame = frame;
  return s;
}

int run(const Script& script, HeadlessSession& session, const std::filesystem::path& outDir) {
  return Runner(script, session, outDir).run();
}

}  // namespace script
