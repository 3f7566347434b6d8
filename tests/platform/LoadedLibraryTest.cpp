/*
 * Checks how pf::loadLibrary reports success and failure. A case names a library file and a second
 * symbol; the callback asks for cos and that symbol, with stderr captured around the call. Empty
 * expected text means a filled table and silence, any other text means a null result and one line
 * that ends with the notice's last part.
 */
#include "platform/LoadedLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::HasSubstr;

// Two functions of the C maths library, which every test run has.
struct MathsTable {
  double (*cos)(double) = nullptr;
  double (*extra)(double) = nullptr;
};

struct LoadCase {
  const char* label;
  const char* file;
  const char* extraSymbol;
  const char* noticed;  // the stderr line's text, or "" for a table and no line
};

class LoadedLibrary : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadedLibrary, GivesTheWholeTableOrNothingWithOneLine) {
  const LoadCase& c = GetParam();
  const pf::LibraryNotice notice{"maths", "libm", "nothing is computed"};
  ::testing::internal::CaptureStderr();
  const MathsTable* table = pf::loadLibrary<MathsTable>(c.file, notice, [&](MathsTable& t, auto& find) {
    find(t.cos, "cos");
    find(t.extra, c.extraSymbol);
  });
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (*c.noticed == '\0') {
    ASSERT_NE(table, nullptr);
    EXPECT_DOUBLE_EQ(table->cos(0), 1.0);
    EXPECT_DOUBLE_EQ(table->extra(4), 2.0);
    EXPECT_EQ(err, "");
    // The caller owns the returned table, so it is freed here.
    delete table;
    return;
  }
  EXPECT_EQ(table, nullptr);
  EXPECT_THAT(err, HasSubstr(c.noticed));
  EXPECT_THAT(err, HasSubstr("; nothing is computed\n"));
  // The first newline must also be the last character. For empty output both sides would be npos
  // and agree, so the substring checks above are what rule out silence.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadedLibrary,
    ::testing::Values(LoadCase{"Complete", "libm.so.6", "sqrt", ""},
                      LoadCase{"Missing", "libno-such-library-4f2a.so", "sqrt", "maths: cannot load libm ("},
                      LoadCase{"LacksAFunction", "libm.so.6", "no_such_function_4f2a",
                               "maths: libm.so.6 lacks functions the game uses"}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
