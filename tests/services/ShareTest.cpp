/*
 * Shares a text and a picture through MyTweet and checks which way they go: to the Android side,
 * to the iOS side or to a web page. share() sets the device, installs scripted native sides by
 * their id and sends once. The contexts record their calls and the URL opener records addresses,
 * so a test reads the outcome from android, ios and opened. Each share() makes new contexts, while
 * opened keeps growing through a test.
 */
#include <stdexcept>

#include "NetFixture.h"
#include "services/MyTweet.h"

namespace {

// A native side that records its calls and answers as told.
class ScriptedContext : public pf::ExtensionContext {
 public:
  struct Call {
    std::string name;
    std::vector<Arg> args;
  };
  std::vector<Call> calls;
  bool supported = true;
  bool throws = false;

 protected:
  Result invoke(const std::string& name, const std::vector<Arg>& args) override {
    // Recorded before the throw, so a failed call still appears in the list.
    calls.push_back({name, args});
    // The support query answers even when `throws` is set; otherwise an iOS share would not get as
    // far as the call that is to fail.
    if (throws && name != "isSupported") throw std::runtime_error("native side failed");
    if (name == "isSupported" || name == "isSupportedIDFA") return supported;
    return std::string("ok");
  }
};

// A fixed host, so that the encoded addresses can be written out in full; the opener only records
// them.
const std::string kHost = "127.0.0.1:8765";

class ShareTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    pf::setUrlOpener([this](const std::string& u) {
      opened.push_back(u);
      return true;
    });
    // Unequal sides reveal a swapped width and height, and the half-transparent corner pixel
    // reveals lost alpha or a mirrored picture.
    picture = std::make_shared<pf::BitmapData>(3, 2, 0xFF336699);
    picture->setPixel32(2, 1, 0x80FF0000);
  }
  // Sets the device and the native sides, then shares "abc" (or `text`).
  void share(pf::DeviceFacts device, bool withContexts, const std::string& text = "abc") {
    // Device and factory must be in place before MyTweet is built, because its constructor already
    // calls the Android side.
    pf::setDevice(std::move(device));
    android = std::make_shared<ScriptedContext>();
    ios = std::make_shared<ScriptedContext>();
    android->supported = ios->supported = iosSupported;
    android->throws = ios->throws = throws;
    // A factory from an earlier share() would stay installed, so a share without native sides has
    // to be the first in its test.
    if (withContexts) {
      pf::ExtensionContext::setFactory([this](const std::string& id) -> std::shared_ptr<pf::ExtensionContext> {
        if (id == TweetANE::CONTEXT_ID) return android;
        if (id == TweetANEiOS::CONTEXT_ID) return ios;
        return nullptr;
      });
    }
    MyTweet tw(kHost, "ルームメイト日和", "dov");
    tw._send_for_image(text, picture);
  }
  static std::vector<std::string> names(const ScriptedContext& c) {
    std::vector<std::string> n;
    for (const auto& call : c.calls) n.push_back(call.name);
    return n;
  }

  std::vector<std::string> opened;
  pf::BitmapDataPtr picture;
  std::shared_ptr<ScriptedContext> android, ios;
  bool iosSupported = true;
  bool throws = false;
  const pf::DeviceFacts iosPhone{"iOS", "iPhone OS 17", 1170, 2532, false};
  const pf::DeviceFacts androidPhone{"Android", "Linux", 1080, 1920, false};
  const std::string message = "ルームメイト日和\nabc\nアプリ→http://127.0.0.1:8765/fw-dov";
};

// Compares decoded pixels, as the same picture can be packed into different PNG bytes. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void expectSamePicture(const std::vector<uint8_t>& png, const pf::BitmapData& picture) {
  auto back = pf::BitmapData::decodeImage(png.data(), png.size());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width(), picture.width());
  ASSERT_EQ(back->height(), picture.height());
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) EXPECT_EQ(back->getPixel32(x, y), picture.getPixel32(x, y));
  }
}

TEST_F(ShareTest, ADesktopOpensTheSharePageWithTheWholeMessageEncoded) {
  share(pf::DeviceFacts::desktopDefaults(), true);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0],
            "http://127.0.0.1:8765/api_v1/tw_common.php?in_msg="
            "%E3%83%AB%E3%83%BC%E3%83%A0%E3%83%A1%E3%82%A4%E3%83%88%E6%97%A5%E5%92%8C%0Aabc%0A"
            "%E3%82%A2%E3%83%97%E3%83%AA%E2%86%92http%3A//127.0.0.1%3A8765/fw-dov");
  EXPECT_EQ(names(*android), (std::vector<std::string>{"adid_func"}));  // made with the service
  EXPECT_TRUE(ios->calls.empty());
  // A desktop on any system, and a plus sign that must not read as a space.
  share({"Linux", "Windows 11", 640, 960, false}, true, "1+1 = 2");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[1].find("1%2B1%20%3D%202"), std::string::npos) << opened[1];
  EXPECT_EQ(MyTweet::encode("@*_-./+~:"), "@*_-./%2B%7E%3A");
}

TEST_F(ShareTest, AnIosPhoneWithShareSupportSendsTheMessageAndThePicture) {
  share(iosPhone, true);
  EXPECT_TRUE(opened.empty());
  // The support query has to come first: its answer decides between the native share and the page.
  ASSERT_EQ(names(*ios), (std::vector<std::string>{"isSupported", "tweetWithTextImage"}));
  const auto& args = ios->calls[1].args;
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(std::get<std::string>(args[0]), message);
  expectSamePicture(std::get<std::vector<uint8_t>>(args[1]), *picture);
}

TEST_F(ShareTest, AnIosPhoneWithoutShareSupportOpensTheSharePage) {
  iosSupported = false;
  share(iosPhone, true);
  EXPECT_EQ(names(*ios), (std::vector<std::string>{"isSupported"}));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("http://127.0.0.1:8765/api_v1/tw_common.php?in_msg=", 0), 0u);
}

TEST_F(ShareTest, AnAndroidPhoneSendsMessagePictureAndSize) {
  share(androidPhone, true);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(ios->calls.empty());  // off iOS the support query is not asked
  ASSERT_EQ(names(*android), (std::vector<std::string>{"adid_func", "tweet"}));
  EXPECT_EQ(std::get<std::string>(android->calls[0].args.at(0)), "adid_init");
  const auto& args = android->calls[1].args;
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(std::get<std::string>(args[0]), message);
  expectSamePicture(std::get<std::vector<uint8_t>>(args[1]), *picture);
  // Width before height: the picture is 3 by 2.
  EXPECT_EQ(std::get<int>(args[2]), 3);
  EXPECT_EQ(std::get<int>(args[3]), 2);
  EXPECT_EQ(std::get<std::string>(args[4]), "png");
}

TEST_F(ShareTest, AMissingOrFailingNativeSideSharesNothing) {
  share(androidPhone, false);  // no native sides at all
  // Read by the next share(), which copies it into the new contexts.
  throws = true;
  share(iosPhone, true);  // sharing is supported, then the share itself fails
  EXPECT_EQ(names(*ios), (std::vector<std::string>{"isSupported", "tweetWithTextImage"}));
  share(androidPhone, true);
  // adid_func throws too, while MyTweet is being built, and the share still goes on to `tweet`.
  EXPECT_EQ(names(*android), (std::vector<std::string>{"adid_func", "tweet"}));
  // A failed native share does not fall back to the page; only missing support on iOS does that.
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(errors.empty());
}

TEST(ShareWrappers, FailedCallsGiveTheErrorTextFalseOrNothing) {
  class Failing : public pf::ExtensionContext {
   protected:
    Result invoke(const std::string&, const std::vector<Arg>&) override { throw std::runtime_error("no sheet"); }
  };
  pf::setDevice({"iOS", "iPhone OS", 640, 960, false});
  pf::ExtensionContext::setFactory([](const std::string&) { return std::make_shared<Failing>(); });
  TweetANEiOS ios;
  EXPECT_EQ(ios.tweet_text("x"), "no sheet");
  EXPECT_FALSE(ios.isSupported());
  // With a failing native side the two get_adid() differ: iOS gives an empty string, Android the
  // error text.
  EXPECT_EQ(ios.get_adid(), "");
  TweetANE android;
  EXPECT_EQ(android.get_adid(), "no sheet");
  // No fixture cleans up after a plain TEST, so the global factory and device are put back by
  // hand.
  pf::ExtensionContext::setFactory(nullptr);
  pf::setDevice(pf::DeviceFacts::desktopDefaults());
}

}  // namespace
