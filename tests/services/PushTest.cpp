/*
 * Checks the push registration from the app descriptor to the request at the push host. The
 * environment is read when FwPushIOS is created, so a test sets the descriptor before it calls
 * push(). _regist() then asks the notifier for a token, and settle() lets the token, and after it
 * the reply, come in. The log lines gather in logText, which is searched for the outcome.
 */
#include <iostream>
#include <sstream>

#include "NetFixture.h"
#include "services/FwPushIOS.h"

namespace {

// The production marker sits inside an XML comment, so this descriptor stands for development.
const std::string kIosDescriptor =
    "<application>\n  <iPhone>\n    <Entitlements>\n      <key>aps-environment</key>\n"
    "      <!--<string>production</string>-->\n      <string>development</string>\n"
    "    </Entitlements>\n  </iPhone>\n</application>\n";

class PushTest : public NetTest {
 protected:
  std::shared_ptr<FwPushIOS> push() {
    // Lines are joined as they come; the line ends in the expected texts are the object's own.
    return FwPushIOS::create("fw-dov", "1", service.host(), [this](const std::string& line) { logText += line; });
  }
  std::string logText;
};

TEST_F(PushTest, TheEnvironmentComesFromTheUncommentedMarker) {
  // With both markers live, as in the third case, production wins. With neither, apn_div stays
  // empty and the error is logged.
  struct Case {
    std::string descriptor;
    std::string apn_div;
  } cases[] = {
      {kIosDescriptor, "development"},
      {"<string>production</string>\n<!--<string>development</string>-->", "production"},
      {"<string>pro duction</string>\t<string>development</string>", "production"},  // blanks are dropped first
      {"<!--<string>production</string>-->", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    pf::setAppDescriptor(c.descriptor);
    logText.clear();
    auto p = push();
    EXPECT_EQ(p->apn_div, c.apn_div) << c.descriptor;
    EXPECT_EQ(logText.find("ERROR:app.xml") != std::string::npos, c.apn_div.empty()) << c.descriptor;
  }
}

TEST_F(PushTest, WithoutAnEnvironmentNothingIsEverSubscribedOrSent) {
  // The notifier has styles and a token to give, so only the empty environment holds the request
  // back. The exact log below also shows that _regist() adds no line of its own then.
  pf::RemoteNotifier::setScript({"alert,badge,sound", std::string("tok")});
  auto p = push();
  p->_regist();
  settle();
  EXPECT_EQ(logText, "ERROR:app.xml\n");
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(PushTest, RegisteringTwiceWithinAMinuteIsRefused) {
  pf::setAppDescriptor(kIosDescriptor);
  pf::RemoteNotifier::setScript({"alert", std::nullopt});
  auto p = push();
  p->_regist();
  // The refusal logs the seconds since the first call: 30'000 ms gives the 30 at the end of the
  // line.
  clock->advance(30'000);
  p->_regist();
  EXPECT_NE(logText.find("_regist\n"), std::string::npos);
  EXPECT_NE(logText.find("Remote Notifications OK !"), std::string::npos);
  EXPECT_NE(logText.find("_reggistZUMI30\n"), std::string::npos) << logText;
  // Without notification styles the platform is told so and nothing subscribes.
  pf::RemoteNotifier::setScript({"", std::string("tok")});
  logText.clear();
  // A second object gets as far as the style check, although the first one registered less than a
  // minute ago.
  auto other = push();
  other->_regist();
  settle();
  EXPECT_NE(logText.find("Remote Notifications not supported on this Platform !"), std::string::npos);
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(PushTest, TheTokenGoesEncodedToThePushHostAndIntoNoLogLine) {
  pf::setAppDescriptor(kIosDescriptor);
  pf::RemoteNotifier::setScript({"alert,badge,sound", std::string("a b+c")});
  // A failing reply takes the request through its error logging, which must not show the token
  // either.
  appservice::Reply broken;
  broken.status = 500;
  service.script("/APN/regist.php", broken);
  std::ostringstream err;
  std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
  {
    auto p = push();
    p->_regist();
  }  // dropped at once, as the permission request does: the platform keeps it
  settle();  // the token arrives and the request goes out
  settle();  // its reply comes back
  std::cerr.rdbuf(old);
  const auto sent = service.requestsTo("/APN/regist.php");
  ASSERT_EQ(sent.size(), 1u);
  // The raw query matters as well as the decoded value: a plus sign sent as it is would be read as
  // a space, so it has to travel as %2B.
  EXPECT_NE(sent[0].query.find("registration_id=a%20b%2Bc"), std::string::npos) << sent[0].query;
  EXPECT_EQ(sent[0].param("registration_id"), "a b+c");
  EXPECT_EQ(sent[0].param("app_id"), "fw-dov");
  EXPECT_EQ(sent[0].param("client_id"), "1");
  EXPECT_EQ(sent[0].param("apn_div"), "development");
  EXPECT_EQ(sent[0].params.size(), 4u);
  EXPECT_NE(logText.find("tokenHandler"), std::string::npos);
  EXPECT_NE(logText.find("Status: 500"), std::string::npos) << logText;
  // The token is looked for in plain and in encoded form, since a logged URL would hold only the
  // second.
  for (const std::string& text : {logText, err.str(), appservice::AppService::logLine(sent[0])}) {
    EXPECT_EQ(text.find("a b+c"), std::string::npos) << text;
    EXPECT_EQ(text.find("a%20b%2Bc"), std::string::npos) << text;
  }
}

// The title's permission request on this desktop (no descriptor) and on Android.
TEST_F(PushTest, ThePermissionRequestMakesARegistrationOffAndroidOnly) {
  // On Android no service is made and the counts stay 0. On the desktop one is made and stops at
  // the missing environment, yet the flag and both counters still go to 1.
  struct Case {
    pf::DeviceFacts device;
    int made;
    int pushFlg;
  } cases[] = {
      {{"Android", "Android 13", 1080, 1920, false}, 0, 0},
      {pf::DeviceFacts::desktopDefaults(), 1, 1},
  };
  for (const auto& c : cases) {
    pf::setDevice(c.device);
    int made = 0;
    logText.clear();
    Main::Services s = services();
    s.push = [&](Main& m) {
      ++made;
      return FwPushIOS::create(m.push_app_id, m.push_client_id, service.host(),
                               [this](const std::string& line) { logText += line; });
    };
    // The old Main goes before the shared state is reset, so each case starts like a new program
    // and finds no flags from the case before.
    main.reset();
    Main::resetForTest();
    MyFileObject::resetForTest(files);
    start(std::move(s));
    main->sceneController->push_display();
    settle();
    EXPECT_EQ(made, c.made) << c.device.manufacturer;
    EXPECT_EQ(data()["pushFlg"].toInt(), c.pushFlg) << c.device.manufacturer;
    EXPECT_EQ(main->sceneController->pushCnt, c.pushFlg) << c.device.manufacturer;
    EXPECT_EQ(ads->zengamenCnt, c.pushFlg) << c.device.manufacturer;
    EXPECT_EQ(logText, c.made ? "ERROR:app.xml\n" : "") << c.device.manufacturer;
  }
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
