// Save values as JSON and back: the form of fixtures, expectations and bug reports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ValueJson.h"

using pf::Value;

// Checks the exact compact text first, then parses it and writes it again. Ambiguous kinds have
// their own forms: 138.0 keeps its fraction so that it returns as a Double, and null becomes an
// object with "$null", because a bare null in a list stands for undefined.
TEST(ValueJson, EveryKindComesBackAsItWas) {
  Value v = Value::object();
  v["ini"] = 1;
  v["kigenTap"] = 138.0;
  v["lastAppData"] = 1700000001.0;
  // Too wide for a 32-bit int, so it is held as a double and written with ".0".
  v["wide"] = int64_t{5'000'000'000};
  v["ikeName"] = Value::list({Value(), "ニシノ", "ハルカ"});
  v["is_new"] = false;
  v["gone"] = Value(nullptr);
  v["nan"] = std::numeric_limits<double>::quiet_NaN();
  v["inf"] = -std::numeric_limits<double>::infinity();
  v["nested"]["b"] = Value::list({Value::object()});
  v["nested"]["a"] = "";

  const std::string text = pf::toJsonText(v, -1);
  EXPECT_EQ(text,
            R"({"ini":1,"kigenTap":138.0,"lastAppData":1700000001.0,"wide":5000000000.0,)"
            R"("ikeName":[null,"ニシノ","ハルカ"],"is_new":false,"gone":{"$null":true},)"
            R"("nan":{"$number":"NaN"},"inf":{"$number":"-Infinity"},"nested":{"b":[{}],"a":""}})");

  Value back;
  std::string error;
  ASSERT_TRUE(pf::parseJsonValue(text, back, error)) << error;
  // Texts are compared instead of values because NaN is not equal to itself, which would make the
  // two objects differ.
  EXPECT_EQ(pf::toJsonText(back, -1), text);
  EXPECT_EQ(back["ini"].type(), Value::Type::Int);
  EXPECT_EQ(back["kigenTap"].type(), Value::Type::Double);
  EXPECT_EQ(back["gone"].type(), Value::Type::Null);
  EXPECT_EQ(back["ikeName"][0].type(), Value::Type::Undefined);
  EXPECT_TRUE(std::isnan(back["nan"].toDouble()));
}

// The inputs are empty, cut short, missing a value, followed by a second value, and nested 70
// lists deep. The last one is well formed and is refused for its depth.
TEST(ValueJson, BadInputIsRefusedAndLeavesTheTargetAlone) {
  std::string deep;
  for (int i = 0; i < 70; ++i) deep += "[";
  for (int i = 0; i < 70; ++i) deep += "]";
  for (const std::string text : {"", "[1,", "{\"a\":}", "1 2", deep.c_str()}) {
    Value out = 7;
    std::string error;
    EXPECT_FALSE(pf::parseJsonValue(text, out, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(out, Value(7)) << text;
  }
}
