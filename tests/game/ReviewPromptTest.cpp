// The store-review prompt as the hub offers it: once, after the how-to-play popup was seen.
#include "HubFixture.h"
#include "core/MyFileObject.h"
#include "platform/Browser.h"
#include "services/reviewPop.h"

namespace {

class ReviewPrompt : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    pf::setUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // The hub of a played save that offers the prompt at its start.
  reviewPop& offered() {
    playSave();
    data()["saw_asobikata"] = 1;
    data()["reviewPop"] = 0;
    data()["review"] = 0;
    enter();
    if (!hub->review_pop) throw std::runtime_error("no review prompt");
    frames(24);  // a room start after the first fades its rectangle-ad layer out over the prompt
    return *hub->review_pop;
  }

  std::vector<std::string> opened;
};

TEST_F(ReviewPrompt, OpensWithTheMansFace) {
  reviewPop& pop = offered();
  EXPECT_EQ(pop._is_stat(), 1);
  EXPECT_EQ(pop.child<pf::MovieClip>("_ikemenKao")->currentFrame(), 2);
  EXPECT_TRUE(hub->tutAru());
  for (const char* name : {"serihu_txt", "ue_txt", "sita_txt"}) {
    ASSERT_TRUE(pop.getChildByName(name)) << name;
    EXPECT_FALSE(pop.getChildByName(name)->mouseEnabled()) << name;
  }
}

TEST_F(ReviewPrompt, EitherButtonRecordsTheAnswerFadesOutAndHandsBackOnce) {
  struct Case {
    const char* button;
    bool opensTheStore;
  } cases[] = {{"review_btn", true}, {"no_btn", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    opened.clear();
    reviewPop& pop = offered();
    ASSERT_EQ(data()["review"].toInt(), 0);
    const int buttons = plays("button");
    const int footerStarts = footer().starts;
    tap(c.button, pop);
    EXPECT_EQ(pop._is_stat(), 0);
    EXPECT_EQ(plays("button"), buttons + 1);
    EXPECT_EQ(opened, c.opensTheStore
                          ? std::vector<std::string>{"http://" + main->domain + "/api_v1/review.php?app_id=102"}
                          : std::vector<std::string>{});
    EXPECT_EQ(onDisk()["review"].toInt(), 1);
    // Both buttons stay under the finger while it fades: a second tap does nothing.
    tap("review_btn", pop);
    tap("no_btn", pop);
    EXPECT_EQ(plays("button"), buttons + 1);
    EXPECT_EQ(opened.size(), c.opensTheStore ? 1u : 0u);
    frames(11);
    EXPECT_TRUE(pop.visible());
    EXPECT_EQ(footer().starts, footerStarts);
    frames(1);
    EXPECT_FALSE(pop.visible());
    EXPECT_EQ(pop.x(), 3000);
    EXPECT_EQ(footer().starts, footerStarts + 1);  // the hub's heya_koukoku, once
    EXPECT_FALSE(hub->tutAru());
    frames(24);
    EXPECT_EQ(footer().starts, footerStarts + 1);
    hub->_remove();
  }
}

}  // namespace
