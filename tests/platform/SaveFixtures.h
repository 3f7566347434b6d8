#pragma once

// Save objects shaped like the game's: the first-run save and one that holds every kind of
// key the game stores, with values away from the defaults.

#include "platform/Value.h"

namespace fixtures {

using pf::Value;

// A 1-based list of `count` entries (index 0 left undefined), each `fill`.
inline Value oneBased(int count, const Value& fill) {
  Value l = Value::filledList(static_cast<std::size_t>(count) + 1, fill);
  l[0] = Value();
  return l;
}

inline Value firstRunSave() {
  Value d = Value::object();
  d["ini"] = 1;
  for (const char* k : {"push_kakunin", "review", "reviewPop", "pushFlg", "soundNg", "op", "resetOp", "endStat",
                        "saw_asobikata", "saw_gattaiMeter", "saw_henkaMeter", "humanType", "ikemenShinkakaisu",
                        "num_kaiwa", "tyouhukuEnd", "coffeeStat", "tudukerukaFlg", "tudukeruSitayo", "endNo",
                        "kaiwa_heart", "is_kaiwa", "meter", "meter1", "meter2", "kaiwa_time", "sinkaTime"}) {
    d[k] = 0;
  }
  d["ikeName"] = Value::list({Value(), "ニシノ", "ハルカ"});
  d["ikemenShinkodo"] = 1;
  d["evoMemory"] = oneBased(5, 0);
  d["evoMemory"][1] = 1;
  d["meterMatome"] = Value::list({0, 0, 0});
  d["totyuper"] = oneBased(5, 0);
  d["imaSelect"] = oneBased(45, 0);
  d["maeSelect"] = oneBased(4, oneBased(45, 0));
  d["is_happy"] = false;
  d["is_bad"] = false;
  d["is_new"] = false;
  d["mati_heart"] = 10;
  d["kigenLevel"] = 5;
  d["kigenTap"] = 138.0;
  d["tyudan_time"] = 0.0;
  d["oboemasu_hukidasi"] = Value::list();
  d["feverticket"] = 3;
  d["rewardFlg"] = 1;
  d["rewardTime"] = 0.0;
  d["sugataArray"] = oneBased(4, oneBased(15, 0));
  for (int t = 1; t <= 4; ++t) d["sugataArray"][t][1] = 1;
  d["hitorigoto"] = oneBased(4, oneBased(15, oneBased(8, 0)));
  d["newHitorigoto"] = oneBased(4, oneBased(15, Value::filledList(9, 0)));
  d["endComp"] = oneBased(60, 0);
  d["badEndComp"] = oneBased(48, 0);
  d["happyEndComp"] = oneBased(16, 0);
  d["miniKaiwaComp"] = oneBased(4, oneBased(45, oneBased(3, 0)));
  return d;
}

// The first-run save after some play: every shape of key with values off the defaults.
inline Value playedSave() {
  Value d = firstRunSave();
  d["install"] = 1;
  d["oldSharedObjectDataConvertedFlg"] = 1;
  d["lastAppData"] = 1'700'000'123;  // beyond the 29-bit integers: travels as a real
  d["pushNg"] = 0;
  d["op"] = 1;
  d["resetOp"] = 1;
  d["humanType"] = 3;
  d["ikemenShinkodo"] = 11;
  d["evoMemory"][2] = 3;
  d["evoMemory"][3] = 10;
  d["evoMemory"][4] = 11;
  d["meterMatome"][0] = 187;
  d["totyuper"][3] = 95;
  d["imaSelect"][31] = 2;
  d["maeSelect"][2][44] = 3;
  d["endNo"] = 23;
  d["is_new"] = true;
  d["kigenTap"] = 97.25;
  d["tyudan_time"] = 1'700'000'123'456.5;
  d["rewardTime"] = 1.7e12;
  d["oboemasu_hukidasi"][0] = Value::list({Value(), 4, 120.5, 300});
  d["oboemasu_hukidasi"][1] = Value::list({Value(), 7, 40, -12.75});
  d["sugataArray"][3][10] = 1;
  d["hitorigoto"][3][11][8] = 1;
  d["newHitorigoto"][3][11][0] = 2;
  d["newHitorigoto"][3][11][8] = 1;
  d["endComp"][40] = 1;
  d["badEndComp"][32] = 1;
  d["happyEndComp"][12] = 1;
  d["miniKaiwaComp"][3][31][2] = 1;
  d["ikeName"][2] = "ミサキ";
  return d;
}

// The ad-link exception store's object.
inline Value adNgStore() {
  Value d = Value::object();
  d["ngArray"] = Value::list({"ads.example.net", "track.", "ニシノ"});
  return d;
}

}  // namespace fixtures
