/*
 * Pins down how the dynamic Value type reads, writes, copies, converts and compares. Indexing a
 * writable value gives a reference to a place that need not exist: reading it yields undefined and
 * changes nothing, while assigning to it creates the whole path. Most tests build a small object,
 * act on it through such references, and then check both the value and the sizes, since a wrong
 * read or write shows up as an extra entry. The conversion test is a table with the expected int,
 * double and bool for each input.
 */
#include "platform/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using pf::Value;

TEST(Value, ReadingMissingPlacesChangesNothing) {
  Value d = Value::object();
  d["present"] = Value::list({Value(), 5});

  EXPECT_EQ(d["absent"].toInt(), 0);
  EXPECT_EQ(d["absent"][3]["deeper"][1].toInt(), 0);
  EXPECT_FALSE(d["absent"].toBool());
  EXPECT_EQ(d["absent"].toString(), "");
  EXPECT_EQ(d["present"][7].toInt(), 0);
  EXPECT_EQ(d["present"][-1].toInt(), 0);
  EXPECT_TRUE(d["present"][1]["x"].isUndefined());

  // The sizes are checked after all the reads, so an entry made by any of them would be seen here.
  EXPECT_EQ(d.size(), 1u);
  EXPECT_FALSE(d.has("absent"));
  EXPECT_EQ(d["present"].size(), 2u);
}

TEST(Value, WritingCreatesThePathAndGrowsListsWithHoles) {
  Value d = Value::object();
  // One assignment builds both levels: index 3 makes an outer list of 4 entries, and index 15 an
  // inner one of 16. The entries skipped on the way are undefined.
  d["sugataArray"][3][15] = 1;
  d["ikeName"][2] = "ハルカ";
  // Fills the hole left by the write to index 2, so the list stays at 3 entries.
  d["ikeName"][1] = "ニシノ";

  const Value& sugata = d["sugataArray"];
  ASSERT_TRUE(sugata.isList());
  EXPECT_EQ(sugata.size(), 4u);
  for (int t = 0; t < 3; ++t) EXPECT_TRUE(sugata[t].isUndefined()) << t;
  ASSERT_EQ(sugata[3].size(), 16u);
  EXPECT_EQ(sugata[3][15].toInt(), 1);
  EXPECT_TRUE(sugata[3][14].isUndefined());
  EXPECT_EQ(d["ikeName"].size(), 3u);
  EXPECT_EQ(d["ikeName"][1].toString(), "ニシノ");

  // A stored reference sees later writes and creates its path only when written.
  auto later = d["tree"]["branch"];
  EXPECT_FALSE(d.has("tree"));
  later = 2;
  EXPECT_EQ(d["tree"]["branch"].toInt(), 2);

  d["list"].push(10);
  d["list"].push("x");
  EXPECT_EQ(d["list"].size(), 2u);
}

TEST(Value, WritesThroughTheWrongKindReplaceItAndNamesOnListsMustBeIndices) {
  Value d = Value::object();
  d["n"] = 7;
  d["n"][2] = 1;  // a number cannot hold entries: it becomes a list
  // The 7 is gone; the list is undefined, undefined, 1.
  EXPECT_EQ(d["n"].size(), 3u);

  d["l"] = Value::list({Value(), 1});
  d["l"]["3"] = 4;  // an index-valued name reaches the entry
  EXPECT_EQ(d["l"][3].toInt(), 4);
  EXPECT_EQ(d["l"]["1"].toInt(), 1);
  d["l"]["name"] = 9;  // ignored (reported on stderr): a list holds entries only
  d["l"][-2] = 9;
  // Four entries come from the write to "3", which left a hole at 2. Neither the name nor the
  // negative index added one.
  EXPECT_EQ(d["l"].size(), 4u);

  d["o"]["a"] = 1;
  d["o"][5] = 2;  // an index on an object is the member named "5"
  EXPECT_TRUE(d["o"].has("5"));
  EXPECT_EQ(d["o"][5].toInt(), 2);
}

TEST(Value, AssigningOneReferenceToAnotherCopiesTheValue) {
  Value d = Value::object();
  d["a"] = Value::list({Value(), Value::list({Value(), 1, 2})});
  d["b"] = d["a"][1];
  // Must change only the copy under "b"; the list inside "a" still holds 1.
  d["b"][1] = 100;
  EXPECT_EQ(d["a"][1][1].toInt(), 1);
  EXPECT_EQ(d["b"][1].toInt(), 100);

  // The right side lies inside the value being overwritten, so it has to be copied out before the
  // old list is dropped.
  d["a"] = d["a"][1];  // a value replaced by a part of itself
  EXPECT_EQ(d["a"], Value::list({Value(), 1, 2}));

  Value copy = d["b"];
  copy[2] = 0;
  EXPECT_EQ(d["b"][2].toInt(), 2);
}

struct Conversion {
  Value v;
  int whole;
  double real;  // NaN: expect NaN
  bool flag;
};

TEST(Value, ConversionsNeverFail) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // toInt drops the fraction first and then checks the range: 2147483647.9 gives 2147483647, but
  // 2147483648.0 gives 0 and is neither wrapped nor clamped. A string must be a number as a whole,
  // apart from spaces around it, so "12abc" gives 0 and NaN. Strings that are not empty and all
  // containers are true, whatever their number is.
  const Conversion cases[] = {
      {Value(), 0, 0, false},
      {Value(nullptr), 0, 0, false},
      {Value(true), 1, 1, true},
      {Value(false), 0, 0, false},
      {Value(-7), -7, -7, true},
      {Value(nan), 0, nan, false},
      {Value(inf), 0, inf, true},
      {Value(-inf), 0, -inf, true},
      {Value(2147483647.9), 2147483647, 2147483647.9, true},
      {Value(2147483648.0), 0, 2147483648.0, true},
      {Value(-2147483648.5), -2147483647 - 1, -2147483648.5, true},
      {Value(-2147483649.0), 0, -2147483649.0, true},
      {Value(1e300), 0, 1e300, true},
      {Value(-2.7), -2, -2.7, true},
      {Value(1.7e9), 1700000000, 1.7e9, true},
      {Value(0.0), 0, 0, false},
      {Value(""), 0, 0, false},
      {Value(" 12 "), 12, 12, true},
      {Value("-3.9"), -3, -3.9, true},
      {Value("1e3"), 1000, 1000, true},
      {Value("12abc"), 0, nan, true},
      {Value("--1"), 0, nan, true},
      {Value("1e999"), 0, inf, true},
      {Value::list({1}), 0, nan, true},
      {Value::object(), 0, nan, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v.debugString());
    EXPECT_EQ(c.v.toInt(), c.whole);
    // NaN compares unequal to everything, itself included, so it needs its own check.
    if (std::isnan(c.real)) {
      EXPECT_TRUE(std::isnan(c.v.toDouble()));
    } else {
      EXPECT_EQ(c.v.toDouble(), c.real);
    }
    EXPECT_EQ(c.v.toBool(), c.flag);
  }
  EXPECT_EQ(Value(138.0).toString(), "138");
  EXPECT_EQ(Value(97.25).toString(), "97.25");
  // The kind depends on the size: 5'000'000'000 does not fit in 32 bits and becomes a Double,
  // while 1'700'000'000 fits and stays an Int.
  EXPECT_EQ(Value(int64_t{5'000'000'000}).type(), Value::Type::Double);
  EXPECT_EQ(Value(int64_t{1'700'000'000}).type(), Value::Type::Int);
}

// Int and Double are compared as numbers, also deep inside lists, but other kinds never equal each
// other: 0 is not false, and undefined is not null. A trailing undefined entry counts, because it
// makes the list longer.
TEST(Value, EqualityComparesNumbersByValueAndContainersDeeply) {
  EXPECT_EQ(Value(3), Value(3.0));
  EXPECT_NE(Value(std::nan("")), Value(std::nan("")));
  EXPECT_NE(Value(0), Value(false));
  EXPECT_NE(Value(), Value(nullptr));
  EXPECT_EQ(Value::list({Value(), Value::list({1, "a"})}), Value::list({Value(), Value::list({1.0, "a"})}));
  EXPECT_NE(Value::list({1, 2}), Value::list({1, 2, Value()}));
  Value a = Value::object(), b = Value::object();
  a["x"] = 1;
  a["y"] = 2;
  b["y"] = 2;
  b["x"] = 1;
  EXPECT_NE(a, b);  // member order is part of the object
}

TEST(Value, LargeObjectsKeepOrderAndLookupsThroughCopiesAndReplacement) {
  Value d = Value::object();
  for (int i = 0; i < 200; ++i) d["key" + std::to_string(i)] = i;
  // Replacing a member must keep its place, so key5 is still expected sixth in the walk below.
  d["key5"] = -5;
  Value copy = d;
  Value moved = std::move(copy);
  ASSERT_EQ(moved.size(), 200u);
  int i = 0;
  for (const auto& [k, v] : moved.members()) {
    EXPECT_EQ(k, "key" + std::to_string(i));
    EXPECT_EQ(v.toInt(), i == 5 ? -5 : i);
    ++i;
  }
  // Looks each member up by name, apart from the walk in order above, so that order and lookup are
  // both checked after the copy and the move.
  for (int j = 0; j < 200; ++j) EXPECT_EQ(moved["key" + std::to_string(j)].toInt(), j == 5 ? -5 : j);
  EXPECT_TRUE(copy.isUndefined());  // NOLINT(bugprone-use-after-move): a moved-from value is undefined
}

}  // namespace
