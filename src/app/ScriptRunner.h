#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Value.h"

class SteppedSession;

// Scripted runs: a line script of input, clock moves, life-cycle events, pictures, save dumps
// and expectations, each placed on an exact frame or on a condition met within a bounded number
// of frames. The language is described in tests/scenarios/README.md.
namespace script {

enum class Verb {
  At, Wait, WaitScene, WaitFor,
  Tap, TapPath, Press, Move, Release,
  // A press at points[0], one frame and one move to each next point, the release at the last.
  Sweep,
  Clock, Suspend, Resume, Quit, Restart,
  Snap, Save,
  // A `repeat … until`: before a pass, the rest of the loop is skipped once its condition holds
  // (`amount` actions); after the last pass the condition must hold.
  UntilFor, UntilScene, UntilForFinal, UntilSceneFinal,
  ExpectScene, ExpectSave, ExpectText, ExpectWeb, ExpectNoWeb, ExpectBrowser, MarkMemory, ExpectMemory,
};

struct Action {
  int line = 0;
  std::string pass;  // which pass of the repeats around the line, for messages ("" outside them)
  Verb verb = Verb::Quit;
  int64_t frames = 0;          // at: the frame; wait: the count; wait-scene, wait-for: the limit
  double x = 0, y = 0;         // stage point
  int64_t amount = 0;          // clock: milliseconds; expect-memory: KiB; until: actions to skip
  std::string text;            // path, file, class, key or address part
  std::string value;           // expect-text: the text looked for
  std::vector<pf::Point> points;  // sweep: the press, then where the finger is after each frame
  pf::Value expected;          // expect-save
};

struct Script {
  std::string file;  // as given, for messages
  bool usesAppService = false;
  bool usesBrowser = false;
  std::vector<Action> actions;  // repeats and sweeps unrolled
};

// The values a script's `${NAME}` stand for (given by `--set NAME=VALUE`).
using Values = std::map<std::string, std::string>;

// Reads a whole script, each `${NAME}` replaced by its value. On a malformed line (or a name
// without a value): nothing, and `error` is "FILE:LINE: reason".
std::optional<Script> parse(const std::string& file, const std::string& text, std::string& error,
                            const Values& values = {});

// Where a run stands when it goes on in another process (after `restart`).
struct Resume {
  std::size_t next = 0;  // the action to run next
  int64_t frame = 0;     // ticks run so far
  int64_t wallShift = 0;  // ms the wall clock was moved by `clock`
};

// How a run ended.
struct Outcome {
  int status = 0;                  // 0 every action held, 1 one failed (its message has gone to stderr)
  std::optional<Resume> restart;   // the program is to start again here, in a new process
};

// Runs the script on the session from `from.next` on; files named by `snap` and `save` are
// relative to `outDir`, where `snapshots.txt` lists the pictures in the order they were taken.
Outcome run(const Script& script, SteppedSession& session, const std::filesystem::path& outDir,
            const Resume& from = {});

// The list of a run's pictures: one line per picture, "FILE<TAB>CAPTION" (FILE relative to
// `outDir` when it lies there), in the order taken.
void recordSnapshot(const std::filesystem::path& outDir, const std::filesystem::path& picture,
                    const std::string& caption);

}  // namespace script
