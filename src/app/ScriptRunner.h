#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"

class HeadlessSession;

// Scripted headless runs: a line script of input, clock moves, life-cycle events, pictures,
// save dumps and expectations, each placed on an exact frame. The language is described in
// tests/scenarios/README.md.
namespace script {

enum class Verb { Tap, TapPath, Press, Move, Release, Clock, Suspend, Resume, Snap, Save, ExpectScene, ExpectSave, Quit };

struct Action {
  int line = 0;
  int64_t frame = 0;  // ticks run before the action
  Verb verb = Verb::Quit;
  double x = 0, y = 0;         // stage point
  int64_t millis = 0;          // clock
  std::string text;            // path, file, class or key
  pf::Value expected;          // expect-save
};

struct Script {
  std::string file;  // as given, for messages
  std::vector<Action> actions;
  int64_t endFrame = 0;  // where the last `at` or `wait` leaves the script
};

// Reads a whole script. On a malformed line: nothing, and `error` is "FILE:LINE: reason".
std::optional<Script> parse(const std::string& file, const std::string& text, std::string& error);

// Runs the script on the session; files named by `snap` and `save` are relative to `outDir`.
// Returns 0 when every action ran and held, 1 at the first that failed (its message, naming
// the script line and the frame, has gone to stderr).
int run(const Script& script, HeadlessSession& session, const std::filesystem::path& outDir);

}  // namespace script
