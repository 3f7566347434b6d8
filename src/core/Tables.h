#pragma once

#include <array>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Geometry.h"
#include "platform/Value.h"

class Main;
class TextManager;

// Read-only lookups into the data files and the fixed maps of the personality tree. Each file
// is parsed on its first lookup and kept for the run. An index outside the data answers an
// empty text, an empty row list or 0; rows are handed out read-only.
class Tables {
 public:
  using Json = nlohmann::json;

  explicit Tables(Main* m = nullptr, TextManager* texts = nullptr);

  // "common.txt".
  std::string getEndTitleMasta(int no, int col);
  std::string getBadEndTitleMasta(int no, int col);
  std::string getHappyEndTitleMasta(int no, int col);
  int getEvoBar(int from, int to);
  // The two successors [first, second]; 0 for none.
  std::array<int, 2> getEvoNo(int s);
  int getEvolution(int t, int s);
  int getHukidasiTime(int i);
  int getHukidasiTimeLength();
  int getKigenUp(int level);
  int getKigenDown(int i);
  int getEndTiming_2from1(int t, int s);
  // [1] type, [2] stage; without them when no episode has that number.
  pf::Value getEndTiming_1from2(int no);

  // The man's files.
  std::string getIkeMyozi(int t);
  std::string getIkeName(int t);
  std::string getIkeSetumei(int t);
  std::string getIkeSinkoName(int t, int s);
  int getSentakuTokuten(int t, int s, int n, int a);
  int getMatuTime(int t, int s, int n);
  std::string getProf(int t, int s);
  std::string getHitokoto(int t, int s, int k);
  std::string getRewardComeTxt(int t, int s, int k);

  // Story scripts: lists of rows, each a list of text cells.
  const Json& getOpeningTxt();
  const Json& getHukidasiTxt(int t, int s, int n);
  const Json& getEndingTxt(int no);
  const Json& getHappyEndingTxt(int no);
  const Json& getBadEndingTxt(int no);

  // Conversions and fixed maps.
  static pf::Value getHappyEnd_1from2(int no);
  static pf::Value getBadEnd_1from2(int no);
  static int action_kotei(int s);
  static int action_kotei_straight(int s);
  static int action_henko(int g);
  static int getNanwame(int s);
  static int _barNoHosei(int s);
  int _basyokara_no(int level);
  static pf::Point QuadraticBezPoint(pf::Point p0, pf::Point p1, pf::Point p2, double t);
  // The heart meter's points (of 300) as the whole percent every screen shows: (p * 100) / 300
  // in whole numbers, so 87 points read 29 and 299 read 99.
  static int meterPercent(int points) { return points * 100 / 300; }

  // The parsed file, or an empty value while it has not loaded or when it is malformed
  // (a malformed file is reported once on stderr and not parsed again).
  const Json& file(const std::string& name);
  // Whole number of a cell: texts are read as decimal numbers, anything else gives 0.
  static int toInt(const Json& cell);
  static std::string toText(const Json& cell);
  // The element at index i of a list, or an empty value.
  static const Json& at(const Json& list, int i);

  bool debugMode = false;
  Main* main;

 private:
  struct Slot {
    bool failed = false;
    bool parsed = false;
    Json value;
  };
  const std::string& textOf(const std::string& name);
  std::string manFile(const char* family, int t) const { return family + std::to_string(t) + ".txt"; }

  TextManager* texts_;
  std::map<std::string, Slot, std::less<>> cache_;
};
