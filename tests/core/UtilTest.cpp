/*
 * Checks the helpers for random numbers, text, web addresses and stage positions. Replacing the
 * random source and the URL opener lets a test fix the input or catch the result without a real
 * browser.
 */
#include "SpineFixture.h"

#include "core/MyUtil.h"

using Util = SpineTest;

TEST_F(Util, RandomWholeNumbersIncludeBothEnds) {
  for (int i = 0; i < 50; ++i) EXPECT_EQ(MyUtil::xGetRandom(1, 1), 1);
  int ones = 0;
  for (int i = 0; i < 1000; ++i) {
    const int v = MyUtil::xGetRandom(1, 2);
    ASSERT_TRUE(v == 1 || v == 2);
    ones += v == 1;
  }
  // For 1000 fair draws the standard deviation is about 16, so 80 leaves five of them on either
  // side.
  EXPECT_NEAR(ones, 500, 80);
  double next = 0;
  pf::setRandomSource([&] { return next; });
  EXPECT_EQ(MyUtil::xGetRandom(80, 300), 80);
  // The range holds 221 values: 0.999999 * 221 is cut to 220, and 80 + 220 is 300.
  next = 0.999999;
  EXPECT_EQ(MyUtil::xGetRandom(80, 300), 300);
  EXPECT_EQ(MyUtil::xGetRandom(-5, -1), -1);
}

TEST_F(Util, TextHelpers) {
  struct Rep {
    std::string src, find, rep, out;
  } reps[] = {
      {"AAAAAとAAAAA", "AAAAA", "ニシノ", "ニシノとニシノ"},
      {"AAAAA", "AAAAA", "xAAAAAx", "xAAAAAx"},  // not searched again
      {"abc", "", "z", "abc"},
      {"a b  c", " ", "", "abc"},
      {"", "x", "y", ""},
  };
  for (const auto& r : reps) EXPECT_EQ(MyUtil::xReplace(r.src, r.find, r.rep), r.out) << r.src;

  EXPECT_EQ(MyUtil::trim(" \r\n\tword\xE3\x80\x80 \n"), "\tword\xE3\x80\x80");
  EXPECT_EQ(MyUtil::trim("  "), "");
  EXPECT_EQ(MyUtil::Han2Zen("x12"), "x\xEF\xBC\x91\xEF\xBC\x92");
  EXPECT_EQ(MyUtil::Han2Zen("×09"), "×\xEF\xBC\x90\xEF\xBC\x99");
  EXPECT_EQ(Utility::_abs2pt(3, 5), 2);
  EXPECT_EQ(Utility::_abs2pt(5, 3), 2);
}

TEST_F(Util, OnlyWebAddressesReachTheBrowser) {
  std::vector<std::string> opened;
  pf::setUrlOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  testing::internal::CaptureStderr();
  for (const char* u : {"https://example.com/a?b=1", "HTTP://example.com", "javascript:alert(1)", "file:///etc/passwd",
                        "http://", "http://a b", "--help", "http://x\n--new-window"}) {
    MyUtil::webOpen(u);
  }
  testing::internal::GetCapturedStderr();
  // The scheme may be in capitals, but an address without a host, or with a blank or line break in
  // it, is refused.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a?b=1", "HTTP://example.com"}));
  opened.clear();
  // _review() takes the domain from Main, so Main has to exist first.
  start();
  MyUtil::_review();
  EXPECT_EQ(opened, std::vector<std::string>{"http://" + main->domain + "/api_v1/review.php?app_id=102"});
}

TEST_F(Util, StagePositions) {
  auto top = std::make_shared<pf::Sprite>();  // not a clip: the sum stops below it
  auto outer = std::make_shared<pf::MovieClip>();
  auto inner = std::make_shared<pf::MovieClip>();
  top->setPosition(1000, 1000);
  outer->setPosition(100, 50);
  outer->setScale(2);
  inner->setPosition(10, 5);
  top->addChild(outer);
  outer->addChild(inner);
  pf::runtime().stage().addChild(top);
  // Adds the plain positions of the clips, 100 + 10 and 50 + 5, and ignores the scale.
  const pf::Point summed = MyUtil::localToStage(*inner);
  EXPECT_EQ(summed, (pf::Point{110, 55}));
  // Applies scale and the outer sprite as well: 1000 + 100 + 2 * 10 is 1120, and 1000 + 50 + 2 * 5
  // is 1060.
  const pf::Point global = MyUtil::getGlobalPoint(*inner);
  EXPECT_EQ(global, (pf::Point{1120, 1060}));
}
