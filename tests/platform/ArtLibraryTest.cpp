#include <gmock/gmock.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/ArtLibrary.h"
#include "platform/DisplayWalk.h"
#include "platform/TextField.h"

using namespace pf;
using ::testing::HasSubstr;

namespace {

const std::string kGood = std::string(ROOMMATE_TEST_DATA) + "/art/good";
const std::string kMalformed = std::string(ROOMMATE_TEST_DATA) + "/art/malformed";

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

class Art : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ASSERT_TRUE(library.load(kGood)) << joined(library.errors());
  }
  ArtLibrary library;
};

// A display class bound to its symbol, offering an operation to the art's frame actions.
class Room : public MovieClip {
 public:
  explicit Room(ArtLibrary& art) {
    bound = art.build(*this, "Room");
    setOperation("_fadeKaisi", [this] { ++passes; });
  }
  bool bound = false;
  int passes = 0;
};

}  // namespace

TEST_F(Art, AMissYieldsNothing) {
  ::testing::internal::CaptureStderr();
  for (const char* name : {"NoSuchSymbol", "car_3_1", "car_1_0", "stop_3_1", "room"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(library.has(name));
    EXPECT_EQ(library.createClip(name), nullptr);
    EXPECT_EQ(library.createObject(name), nullptr);
    EXPECT_EQ(library.bitmap(name), nullptr);
  }
  // A bitmap is no clip and a clip no bitmap.
  EXPECT_EQ(library.createClip("car_1_1"), nullptr);
  EXPECT_EQ(library.bitmap("Face"), nullptr);
  MovieClip into;
  EXPECT_FALSE(library.build(into, "NoSuchSymbol"));
  EXPECT_EQ(into.numChildren(), 0);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("NoSuchSymbol"));
}

TEST_F(Art, AFrameActionCallsTheOwnersNamedOperation) {
  auto room = make<Room>(library);
  ASSERT_TRUE(room->bound);
  auto gauge = room->child<MovieClip>("header.gauge");
  ASSERT_TRUE(gauge);
  // Frame 1 parks the gauge on frame 2. Played from there, each pass through frame 36 reports
  // once to the nearest clip that offers the operation (the room, two levels up) and loops to 2.
  EXPECT_EQ(gauge->currentFrame(), 2);
  EXPECT_FALSE(gauge->isPlaying());
  gauge->gotoAndPlay(2);
  runtime().steps(33);
  EXPECT_EQ(room->passes, 0);
  runtime().step();
  EXPECT_EQ(room->passes, 1);
  EXPECT_EQ(gauge->currentFrame(), 2);
  EXPECT_TRUE(gauge->isPlaying());
  runtime().steps(34);
  EXPECT_EQ(room->passes, 2);
  // Nobody on the way offers it: nothing happens.
  auto loose = library.createClip("Room")->child<MovieClip>("header.gauge");
  EXPECT_FALSE(loose->callOperation("_fadeKaisi"));
}

TEST_F(Art, ClipsCarryNamedChildrenOnEveryFrameWithKeyedStatesAndActions) {
  auto room = library.createClip("Room");
  ASSERT_TRUE(room);
  const auto holder = room->getChildByName("_haikei");
  ASSERT_TRUE(holder);
  EXPECT_FALSE(holder->mouseEnabled());
  auto title = room->child<TextField>("header.title_txt");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "タイトル");
  EXPECT_EQ(title->defaultFormat().size, 20);
  EXPECT_EQ(title->defaultFormat().color, 0xffffffu);
  EXPECT_TRUE(room->child<MovieClip>("ok_btn"));
  EXPECT_EQ(room->getChildByName("guide"), nullptr);  // a layout guide removes itself on frame 1
  auto fill = room->getChildByName("fill");
  EXPECT_EQ(fill->mask(), room->getChildByName("_mask"));

  auto face = room->child<MovieClip>("face");
  ASSERT_TRUE(face);
  EXPECT_EQ(face->totalFrames(), 25);
  auto eye = face->getChildByName("_eye");
  auto text = face->child<TextField>("hitokotoTxt");
  std::vector<int> seen;
  std::string sounds;
  library.setSoundHook([&](const std::string& name) { sounds += name + ";"; });
  // Frames 1-4 shown; 5-8 hidden while x runs from 0 to 8; 9 on shown at x 8.
  struct Expect {
    int frame;
    bool visible;
    double x;
  };
  for (const Expect& e : {Expect{1, true, 0}, {4, true, 0}, {5, false, 0}, {7, false, 4}, {9, true, 8}, {13, true, 8}}) {
    face->gotoAndStop(e.frame);
    EXPECT_EQ(eye->visible(), e.visible) << "frame " << e.frame;
    EXPECT_DOUBLE_EQ(eye->x(), e.x) << "frame " << e.frame;
    EXPECT_EQ(face->getChildByName("_eye"), eye);  // the same child on every frame
    EXPECT_EQ(face->getChildByName("hitokotoTxt"), text);
  }
  face->gotoAndPlay(10);
  runtime().steps(8);
  EXPECT_EQ(face->currentFrame(), 14);  // stops itself
  face->gotoAndPlay(15);
  runtime().steps(10);
  EXPECT_EQ(face->currentFrame(), 25);
  EXPECT_FALSE(face->isPlaying());
  EXPECT_FALSE(face->visible());
  EXPECT_FALSE(eye->visible());
  EXPECT_EQ(sounds, "poko;");
}

TEST_F(Art, FamiliesCoverTheirRangesAndBitmapsAreSharedForTheRun) {
  for (const char* name : {"car_1_1", "car_1_3", "car_2_2", "stop_1_1", "stop_2_4"}) EXPECT_TRUE(library.has(name)) << name;
  for (const char* name : {"car_0_1", "car_3_1", "car_1_4", "stop_1_2"}) EXPECT_FALSE(library.has(name)) << name;
  const BitmapDataPtr a = library.bitmap("car_1_2");
  ASSERT_TRUE(a);
  EXPECT_EQ(library.bitmap("car_1_2"), a);  // the same object
  EXPECT_EQ(a->width(), 60);
  EXPECT_EQ(a->height(), 60);
  EXPECT_FALSE(a->painted());  // painted when its pixels are first used
  // Colour by man type; clear outside the ellipse.
  const BitmapDataPtr b = library.bitmap("car_2_2");
  EXPECT_NE(a->getPixel32(10, 30), b->getPixel32(10, 30));
  EXPECT_TRUE(a->painted());
  EXPECT_EQ(a->alphaAt(1, 1), 0);
  EXPECT_EQ(a->alphaAt(30, 5), 255);
  auto f1 = library.createClip("stop_1_4");
  auto f2 = library.createClip("stop_2_4");
  ASSERT_TRUE(f1 && f2);
  EXPECT_EQ(f1->totalFrames(), 2);
}

TEST_F(Art, APngOfTheSymbolsNameReplacesItsPlaceholder) {
  const BitmapDataPtr heart = library.bitmap("drawnHeart");
  ASSERT_TRUE(heart);
  EXPECT_EQ(heart->width(), 4);  // the file's size, not the manifest's 30 x 30
  EXPECT_FALSE(heart->painted());  // decoded when first used
  EXPECT_EQ(heart->getPixel32(1, 1), 0xFF00FF00u);
  EXPECT_EQ(heart->alphaAt(0, 0), 0);
  auto door = library.createClip("Door");
  ASSERT_EQ(door->numChildren(), 1);
  auto pic = std::dynamic_pointer_cast<Bitmap>(door->getChildAt(0));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->bitmapData()->getPixel32(3, 3), 0xFF0000FFu);
}

// A placeholder's label is laid out when it is first drawn: a clip built but not shown has
// fitted no text, and its bounds are the same before and after.
TEST_F(Art, PlaceholderLabelsAreMadeWhenFirstDrawn) {
  auto room = library.createClip("Room");
  auto ok = room->child<MovieClip>("ok_btn");
  ASSERT_TRUE(ok);
  auto labels = [&] {
    int n = 0;
    std::function<void(const DisplayObjectContainer&)> walk = [&](const DisplayObjectContainer& c) {
      for (const auto& child : c.children()) {
        if (auto t = std::dynamic_pointer_cast<TextField>(child)) n += t->text() == "OK";
        if (const auto* box = child->asContainer()) walk(*box);
      }
    };
    walk(*ok);
    return n;
  };
  const Rect before = ok->getBounds(nullptr);
  EXPECT_EQ(labels(), 0);
  stage().addChild(room);
  DrawList().record(stage(), 1);
  EXPECT_EQ(labels(), 1);
  EXPECT_EQ(ok->getBounds(nullptr), before);
}

TEST_F(Art, FiguresAreClearOutsideTheirShapeForHitTests) {
  auto face = library.createClip("Face");
  face->setPosition(100, 100);
  stage().addChild(face);
  EXPECT_TRUE(face->hitTestPoint(100, 100, true));
  EXPECT_FALSE(face->hitTestPoint(64, 64, true));  // inside the box, outside the ellipse
  EXPECT_EQ(stage().hitTarget(64, 64).get(), &stage());
  EXPECT_EQ(stage().hitTarget(100, 130).get(), face.get());
  auto heart = make<Bitmap>(library.bitmap("tapHeartImg"));
  stage().addChild(heart);
  EXPECT_FALSE(heart->hitTestPoint(20, 2, true));  // the notch between the lobes
  EXPECT_TRUE(heart->hitTestPoint(20, 20, true));
}

TEST(ArtManifestErrors, AMalformedEntryIsNamedWithItsFileAndLeftOut) {
  ArtLibrary library;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(library.load(kMalformed));
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string file = kMalformed + "/symbols/broken.json";
  struct Case {
    const char* entry;
    const char* problem;
  };
  const Case cases[] = {
      {"clip \"BadKeyFrame\"", "children[0] \"a\": keys[0]: frame 4 is past the clip's 3 frames"},
      {"clip \"TypoField\"", "unknown field \"colour\""},
      {"clip \"TwoKids\"", "another child has the name \"a\""},
      {"clip \"BadAction\"", "\"do\" is \"explode\""},
      {"clip \"ActionPastEnd\"", "frame 3 is past the clip's 2 frames"},
      {"clip \"NoSuchChild\"", "\"ghost\" names no child"},
      {"clip \"BadColour\"", "\"fill\" is \"pink\""},
      {"clip \"UsesNothing\"", "\"NotInTheManifest\", which is no symbol"},
      {"clip \"fig_{type}\"", "span from 4 down to 1"},
      {"clip \"fig2_{type}\"", "\"kind\" is no variable"},
      {"clip \"Fine\"", "the name \"Fine\" is taken"},
      {"bitmap \"NoSize\"", "needs \"size\""},
      {"bitmap \"num_{n}\"", "needs a family with a {type} variable"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(err, HasSubstr(file + ": " + c.entry + ": ")) << c.entry;
    EXPECT_THAT(err, HasSubstr(c.problem)) << c.entry;
  }
  EXPECT_THAT(err, HasSubstr(kMalformed + "/symbols/truncated.json: is not JSON"));
  EXPECT_EQ(library.errors().size(), std::size(cases) + 1);
  // The rest loads.
  EXPECT_TRUE(library.has("Fine"));
  EXPECT_TRUE(library.has("goodBitmap"));
  EXPECT_TRUE(library.has("UsesNothing"));  // well formed itself; its child is left out
  EXPECT_FALSE(library.has("BadKeyFrame"));
  EXPECT_FALSE(library.has("num_0"));
}

// Read when used, a load costs the names only; each entry is read, and its problems reported,
// at its first look-up, with the same outcome as a whole reading. Only a child using a missing
// symbol waits until its clip is built.
TEST(ArtManifestErrors, ReadWhenUsedAnEntryIsCheckedAtItsFirstLookUp) {
  ArtLibrary whole, lazy;
  ::testing::internal::CaptureStderr();
  whole.load(kMalformed);
  lazy.load(kMalformed, ArtLibrary::Reading::WhenUsed);
  const std::size_t atLoad = lazy.errors().size();
  EXPECT_LT(atLoad, whole.errors().size());
  for (const std::string& name : lazy.symbols()) EXPECT_EQ(lazy.has(name), whole.has(name)) << name;
  ::testing::internal::GetCapturedStderr();
  const std::set<std::string> all(whole.errors().begin(), whole.errors().end());
  for (const std::string& e : lazy.errors()) EXPECT_TRUE(all.count(e)) << e;
  EXPECT_EQ(lazy.errors().size() + 1, whole.errors().size());
  EXPECT_GT(lazy.errors().size(), atLoad);
}

TEST_F(Art, ACodePartTakesTheHoldersPlace) {
  Room room(library);
  // The holder "face" stands at (500, 880), fourth child; "fill" is masked by "_mask".
  auto holder = room.getChildByName("face");
  const int index = room.getChildIndex(holder.get());
  holder->setAlpha(0.5);
  holder->setScale(2);
  holder->setMouseEnabled(false);
  auto part = std::make_shared<MovieClip>();
  EXPECT_EQ(placeInHolder(room, "face", part), part);
  EXPECT_EQ(holder->parent(), nullptr);
  EXPECT_EQ(room.getChildByName("face"), part);
  EXPECT_EQ(room.getChildIndex(part.get()), index);
  EXPECT_EQ(part->x(), 500);
  EXPECT_EQ(part->y(), 880);
  EXPECT_EQ(part->scaleX(), 2);
  EXPECT_EQ(part->alpha(), 0.5);
  EXPECT_FALSE(part->mouseEnabled());

  auto filler = std::make_shared<Sprite>();
  auto mask = room.getChildByName("fill")->mask();
  ASSERT_NE(mask, nullptr);
  placeInHolder(room, "fill", filler);
  EXPECT_EQ(filler->mask(), mask);

  // A dotted path reaches a holder below the root; a path that names nothing places nothing.
  auto title = std::make_shared<Sprite>();
  EXPECT_EQ(placeInHolder(room, "header.title_txt", title), title);
  EXPECT_EQ(room.getChildByPath("header.title_txt"), title);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(placeInHolder(room, "header.nothing", std::make_shared<Sprite>()), nullptr);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("header.nothing"));
}

TEST_F(Art, AHolderShowsOnePictureAtItsOriginWhoseBitmapLaterCallsExchange) {
  Sprite root;
  auto holder = std::make_shared<Sprite>();
  holder->setName("_hito");
  holder->setPosition(-55, -55);
  holder->addChild(std::make_shared<Sprite>());  // what the art drew there
  root.addChild(holder);
  auto first = std::make_shared<BitmapData>(4, 4), second = std::make_shared<BitmapData>(2, 2);

  std::shared_ptr<Bitmap> picture;
  EXPECT_TRUE(showInHolder(root, "_hito", picture, first));
  ASSERT_TRUE(picture);
  ASSERT_EQ(holder->numChildren(), 1);
  EXPECT_EQ(holder->getChildAt(0), picture);
  EXPECT_EQ(picture->x(), 0);
  EXPECT_EQ(picture->bitmapData(), first);
  const auto placed = picture;
  EXPECT_TRUE(showInHolder(root, "_hito", picture, second));
  EXPECT_EQ(picture, placed);
  EXPECT_EQ(holder->numChildren(), 1);
  EXPECT_EQ(picture->bitmapData(), second);
  EXPECT_TRUE(showInHolder(root, "_hito", picture, nullptr));
  EXPECT_EQ(picture->bitmapData(), nullptr);

  std::shared_ptr<Bitmap> none;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(showInHolder(root, "_sen", none, first));
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("_sen"));
  EXPECT_FALSE(none);
}
