/*
 * Defines the save data's keys with their first-run values and rewrites a play-through in place.
 * writeFirstRunDefaults is driven by kCatalogue, while fullReset and rewind address keys by name
 * and share the helpers of the unnamed namespace. Both resets begin with archiveAnswers, since it
 * needs the old humanType and imaSelect. Nothing here flushes, so a caller that wants the change
 * stored has to do that itself.
 */
#include "core/SaveCatalogue.h"

#include <iostream>

#include "core/Tables.h"

namespace SaveCatalogue {

namespace {

using pf::Value;

// A 1-based list of n entries (index 0 a hole) all `fill`.
Value oneBased(int n, const Value& fill) {
  // One slot more than n lets index n be used directly: oneBased(5, 0) holds six slots, an unset
  // one and five zeros.
  Value v = Value::filledList(static_cast<std::size_t>(n) + 1, fill);
  (*v.asList())[0] = Value();
  return v;
}
// A list of n entries from index 0, all `fill`.
Value zeroBased(int n, const Value& fill) { return Value::filledList(static_cast<std::size_t>(n), fill); }

// Key::initial is a plain function pointer, so the values come from functions or from lambdas
// without captures.
Value zero() { return 0; }
Value one() { return 1; }
Value no() { return false; }

// Rows with FirstRun::None carry a null initial, which writeFirstRunDefaults does not call because
// it tests firstRun first. A new row with Always or IfMissing needs a function there.
const std::vector<Key> kCatalogue = {
    // Start-up, installation and settings.
    {"ini", "int 0/1", FirstRun::Always, one},
    {"install", "int 0/1", FirstRun::None, nullptr},
    {"oldSharedObjectDataConvertedFlg", "int 0/1", FirstRun::None, nullptr},
    {"lastAppData", "int, Unix seconds", FirstRun::None, nullptr},
    {"soundNg", "int 0/1", FirstRun::Always, zero},
    {"pushNg", "int 0/1", FirstRun::None, nullptr},
    {"pushFlg", "int 0/1", FirstRun::Always, zero},
    {"push_kakunin", "int 0/1", FirstRun::Always, zero},
    {"review", "int 0/1", FirstRun::Always, zero},
    {"reviewPop", "int 0/1", FirstRun::Always, zero},
    {"saw_asobikata", "int 0/1", FirstRun::IfMissing, zero},
    {"saw_gattaiMeter", "int 0/1", FirstRun::IfMissing, zero},
    {"saw_henkaMeter", "int 0/1", FirstRun::IfMissing, zero},
    // Routing and the current run.
    {"op", "int 0/1", FirstRun::Always, zero},
    {"resetOp", "int 0/1", FirstRun::Always, zero},
    {"ikeName", "list of text [1..2]", FirstRun::IfMissing, [] { return Value::list({Value(), "ニシノ", "ハルカ"}); }},
    {"humanType", "int 0..4", FirstRun::IfMissing, zero},
    {"ikemenShinkodo", "int 1..15", FirstRun::IfMissing, one},
    {"ikemenShinkakaisu", "int 0..4", FirstRun::IfMissing, zero},
    {"evoMemory", "list of int [1..5]", FirstRun::IfMissing, [] { return oneBased(5, 0); }},
    {"meterMatome", "list of int [0..2]", FirstRun::IfMissing, [] { return zeroBased(3, 0); }},
    {"totyuper", "list of int [1..5]", FirstRun::IfMissing, [] { return oneBased(5, 0); }},
    {"imaSelect", "list of int [1..45]", FirstRun::IfMissing, [] { return oneBased(45, 0); }},
    {"maeSelect", "list [1..4] of lists of int [1..45]", FirstRun::IfMissing,
     [] { return oneBased(4, oneBased(45, 0)); }},
    {"num_kaiwa", "int 0..2", FirstRun::IfMissing, zero},
    {"tyouhukuEnd", "int 0/1", FirstRun::IfMissing, zero},
    {"endStat", "int 0..2", FirstRun::Always, zero},
    {"coffeeStat", "int 0/1", FirstRun::IfMissing, zero},
    {"tudukerukaFlg", "int 0/1", FirstRun::IfMissing, zero},
    {"tudukeruSitayo", "int 0/1", FirstRun::IfMissing, zero},
    // The pending ending.
    {"endNo", "int", FirstRun::IfMissing, zero},
    {"is_happy", "boolean", FirstRun::IfMissing, no},
    {"is_bad", "boolean", FirstRun::IfMissing, no},
    {"is_new", "boolean", FirstRun::IfMissing, no},
    // The room's state.
    {"kaiwa_heart", "int", FirstRun::IfMissing, zero},
    {"mati_heart", "int", FirstRun::IfMissing, [] { return Value(10); }},
    {"is_kaiwa", "int", FirstRun::IfMissing, zero},
    {"kigenLevel", "int 0..5", FirstRun::IfMissing, [] { return Value(5); }},
    {"kigenTap", "real", FirstRun::IfMissing, [] { return Value(138.0); }},
    {"tyudan_time", "real, game-clock ms", FirstRun::IfMissing, [] { return Value(0.0); }},
    {"oboemasu_hukidasi", "list from 0 of lists [unset, monologue, x, y]", FirstRun::IfMissing,
     [] { return Value::list(); }},
    {"feverticket", "int", FirstRun::IfMissing, [] { return Value(3); }},
    {"rewardFlg", "int 0/1", FirstRun::IfMissing, one},
    {"rewardTime", "real, game-clock ms", FirstRun::IfMissing, [] { return Value(0.0); }},
    // Collections.
    {"sugataArray", "list [1..4] of lists of int [1..15]", FirstRun::IfMissing,
     [] { return oneBased(4, oneBased(15, 0)); }},
    {"hitorigoto", "list [1..4] of lists [1..15] of lists of int [1..8]", FirstRun::IfMissing,
     [] { return oneBased(4, oneBased(15, oneBased(8, 0))); }},
    {"newHitorigoto", "list [1..4] of lists [1..15] of lists of int [0..8]", FirstRun::IfMissing,
     [] { return oneBased(4, oneBased(15, zeroBased(9, 0))); }},
    {"endComp", "list of int [1..60]", FirstRun::IfMissing, [] { return oneBased(60, 0); }},
    {"badEndComp", "list of int [1..48]", FirstRun::IfMissing, [] { return oneBased(48, 0); }},
    {"happyEndComp", "list of int [1..16]", FirstRun::IfMissing, [] { return oneBased(16, 0); }},
    {"miniKaiwaComp", "list [1..4] of lists [1..45] of lists of int [1..3]", FirstRun::IfMissing,
     [] { return oneBased(4, oneBased(45, oneBased(3, 0))); }},
    // Written at the first start and read by nothing.
    {"meter", "int", FirstRun::IfMissing, zero},
    {"meter1", "int", FirstRun::IfMissing, zero},
    {"meter2", "int", FirstRun::IfMissing, zero},
    {"kaiwa_time", "int", FirstRun::IfMissing, zero},
    {"sinkaTime", "int", FirstRun::IfMissing, zero},
};

// Steps shared by both resets: the run's answers archived under the man, then cleared.
// A damaged type would grow `maeSelect` to its size (and from 2^28 entries no flush can encode
// it), so a type outside 0 to 4 archives nothing.
void archiveAnswers(Value& data) {
  const int type = data["humanType"].toInt();
  if (type >= 0 && type <= 4) {
    // Answers are numbered from 1. The man's archived answers are overwritten, so they reflect his
    // latest run, not a sum of runs.
    for (int m = 1; m <= 42; ++m) data["maeSelect"][type][m] = data["imaSelect"][m].toInt();
  } else {
    std::cerr << "save data: humanType " << data["humanType"].toString()
              << " is no man type; the run's answers are not archived\n";
  }
  // Has to follow the copy, or zeros would be archived.
  data["imaSelect"] = oneBased(42, 0);
}

void clearRoomState(Value& data) {
  // mati_heart is left out because the callers give it different values: fullReset sets 50, rewind
  // asks the tables.
  data["num_kaiwa"] = 0;
  data["is_kaiwa"] = 0;
  data["tyudan_time"] = 0.0;
  data["oboemasu_hukidasi"] = Value::list();
  data["tudukerukaFlg"] = 0;
  data["kigenLevel"] = 5;
  data["kigenTap"] = 138.0;
  data["kaiwa_heart"] = 0;
}

void clearPendingKind(Value& data) {
  // The helper also covers coffeeStat and tudukeruSitayo, which clearPendingEnding leaves alone.
  data["is_happy"] = false;
  data["is_bad"] = false;
  data["is_new"] = false;
  data["coffeeStat"] = 0;
  data["tudukeruSitayo"] = 0;
}

}  // namespace

const std::vector<Key>& keys() { return kCatalogue; }

const Key* find(std::string_view name) {
  // A linear scan in table order; the returned pointer refers to the constant table, so the caller
  // must not free it.
  for (const Key& k : kCatalogue) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

void writeFirstRunDefaults(Value& data) {
  for (const Key& k : kCatalogue) {
    // Overwrites stored values on every run: a soundNg of 1 goes back to 0.
    if (k.firstRun == FirstRun::Always) data[k.name] = k.initial();
  }
  for (const Key& k : kCatalogue) {
    // Existing values win here, so a save with progress gains just the keys it lacks.
    if (k.firstRun == FirstRun::IfMissing && !data.has(k.name)) data[k.name] = k.initial();
  }
  // Follows the loops because both lists must exist by now. It also applies to lists that were
  // already stored, so entry 1 is set in evoMemory and for types 1 to 4.
  data["evoMemory"][1] = 1;
  for (int t = 1; t <= 4; ++t) data["sugataArray"][t][1] = 1;
}

void fullReset(Value& data) {
  // Must run before humanType is set to 0 below, or the answers would be filed under the wrong
  // man.
  archiveAnswers(data);
  for (int i = 0; i <= 2; ++i) data["meterMatome"][i] = 0;
  data["endStat"] = 0;
  data["humanType"] = 0;
  data["ikemenShinkodo"] = 1;
  data["resetOp"] = 0;
  data["endNo"] = 0;
  clearPendingKind(data);
  for (int i = 1; i <= 5; ++i) {
    data["evoMemory"][i] = 0;
    data["totyuper"][i] = 0;
  }
  // The loop has just cleared entry 1, and a new run starts with it set, as after the first-run
  // block.
  data["evoMemory"][1] = 1;
  data["tyouhukuEnd"] = 0;
  clearRoomState(data);
  data["mati_heart"] = 50;
  data["ikemenShinkakaisu"] = 0;
  // Tops up to 3 and takes nothing away: 1 becomes 3, 7 stays 7.
  if (data["feverticket"].toInt() < 3) data["feverticket"] = 3;
}

void clearPendingEnding(Value& data) {
  data["endNo"] = 0;
  data["is_happy"] = false;
  data["is_bad"] = false;
  data["is_new"] = false;
}

void rewind(Value& data, int n, Tables& tables) {
  archiveAnswers(data);
  // Entry n of totyuper is not cleared below, so another rewind to the same level can use it
  // again.
  data["meterMatome"][0] = data["totyuper"][n].toInt();
  data["endStat"] = 0;
  const int stage = tables._basyokara_no(n);
  data["ikemenShinkodo"] = stage;
  clearPendingKind(data);
  // Levels up to n are kept: n = 3 clears entries 4 and 5, and n = 5 clears nothing.
  for (int i = n + 1; i <= 5; ++i) {
    data["evoMemory"][i] = 0;
    data["totyuper"][i] = 0;
  }
  data["tyouhukuEnd"] = (stage == 6 || stage == 9 || stage == 12 || stage == 15) ? 1 : 0;
  clearRoomState(data);
  // A rewind leaves humanType as it was, so the lookup is still for the current man.
  data["mati_heart"] = tables.getMatuTime(data["humanType"].toInt(), stage, 1);
  data["ikemenShinkakaisu"] = n - 1;
}

}  // namespace SaveCatalogue
