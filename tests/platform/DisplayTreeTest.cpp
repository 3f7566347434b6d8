/*
 * Exercises the display tree: how children are ordered, found and moved, and how each element's
 * properties combine into matrices, colour transforms and bounds. Elements are built as shared
 * pointers and linked with addChild, and the tests then read back indices, parents, converted
 * points and sizes. Coordinates pass through every ancestor's matrix, and setting a matrix updates
 * the separate scale and rotation properties. Several cases repeat small steps many times, because
 * rounding errors would build up there.
 */
#include <cmath>

#include "Fixture.h"
#include "platform/Shape.h"

using namespace pf;

namespace {

std::shared_ptr<Shape> box(double x, double y, double w, double h) {
  auto s = make<Shape>();
  s->addRect({x, y, w, h}, 0xFFFFFFFF);
  return s;
}

}  // namespace

using DisplayTree = PlayerTest;

TEST_F(DisplayTree, ChildrenByIndexNameAndDottedPath) {
  auto root = make<Sprite>();
  auto header = make<Sprite>();
  header->setName("header");
  auto gauge = make<Sprite>();
  gauge->setName("nokori_heart");
  auto mask = box(0, 0, 10, 10);
  mask->setName("_mask");
  root->addChild(header);
  header->addChild(gauge);
  gauge->addChild(mask);

  EXPECT_EQ(root->getChildByPath("header.nokori_heart._mask"), mask);
  EXPECT_EQ(root->child<Shape>("header.nokori_heart._mask"), mask);
  // A missing name in the middle of a path gives null, and so does a path that goes on below the
  // mask, which is a Shape without children.
  EXPECT_EQ(root->getChildByPath("header.missing._mask"), nullptr);
  EXPECT_EQ(root->getChildByPath("header.nokori_heart._mask.deeper"), nullptr);

  auto a = make<Sprite>(), b = make<Sprite>(), c = make<Sprite>();
  root->addChild(a);
  root->addChild(b);
  // The order is now c, header, a, b. Raising c gives header, a, b, c, and moving it to index 1
  // gives header, c, a, b.
  root->addChildAt(c, 0);
  EXPECT_EQ(root->numChildren(), 4);
  EXPECT_EQ(root->getChildIndex(c.get()), 0);
  root->raiseToTop(c.get());
  EXPECT_EQ(root->getChildIndex(c.get()), 3);
  root->setChildIndex(c.get(), 1);
  EXPECT_EQ(root->getChildAt(1), c);
  // A child that moves to another parent leaves the first.
  header->addChild(c);
  EXPECT_EQ(root->numChildren(), 3);
  EXPECT_EQ(c->parent(), header.get());
  // Root is already an ancestor of c through header, so adding it below c would close a loop; the
  // call throws instead.
  EXPECT_THROW(c->asContainer()->addChild(root), std::invalid_argument);
  EXPECT_EQ(root->removeChild(b.get()), b);
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(root->removeChild(b.get()), nullptr);
}

// 0.05 has no exact binary form, so a plain running sum can miss 1 or 0 by a hair and cost an
// extra step. Fades that count steps depend on landing exactly on both ends.
TEST_F(DisplayTree, AlphaStepsOfFiveHundredthsTakeExactlyTwenty) {
  auto s = make<Sprite>();
  s->setAlpha(0);
  int up = 0;
  while (s->alpha() < 1) {
    s->setAlpha(s->alpha() + 0.05);
    ++up;
  }
  int down = 0;
  while (s->alpha() > 0) {
    s->setAlpha(s->alpha() - 0.05);
    ++down;
  }
  EXPECT_EQ(up, 20);
  EXPECT_EQ(down, 20);
  EXPECT_EQ(s->alpha(), 0.0);
}

TEST_F(DisplayTree, BrightnessColourTransform) {
  struct Case {
    double b, mult, offset;
  } cases[] = {{-0.3, 0.7, 0}, {0, 1, 0}, {0.25, 0.75, 63.75}, {-1, 0, 0}, {1, 0, 255}};
  // A negative brightness scales by 1 + b with no offset; a positive one scales by 1 - b and adds
  // 255 * b. For 0.25 that is 0.75 and 63.75, which leaves white at 255.
  for (const auto& c : cases) {
    const auto t = ColorTransform::brightness(c.b);
    EXPECT_DOUBLE_EQ(t.redMultiplier, c.mult) << c.b;
    EXPECT_DOUBLE_EQ(t.blueMultiplier, c.mult) << c.b;
    EXPECT_DOUBLE_EQ(t.greenOffset, c.offset) << c.b;
    EXPECT_DOUBLE_EQ(t.alphaMultiplier, 1) << c.b;
    // A white channel under the transform.
    EXPECT_NEAR(255 * t.redMultiplier + t.redOffset, c.b < 0 ? 255 * (1 + c.b) : 255.0, 1e-9);
  }
  // Nested transforms compound: parent darkening applies to the child's lightened colour.
  const auto nested = ColorTransform::brightness(0.5).then(ColorTransform::brightness(-0.5));
  EXPECT_DOUBLE_EQ(0 * nested.redMultiplier + nested.redOffset, 63.75);
}

TEST_F(DisplayTree, MatrixScaleRotationAndCoordinates) {
  auto outer = make<Sprite>();
  auto inner = make<Sprite>();
  outer->addChild(inner);
  stage().addChild(outer);
  outer->setPosition(100, 50);
  outer->setScaleX(-2);
  inner->setRotation(90);
  inner->setX(10);

  // The point (5, 0) turns by 90 degrees to (0, 5), shifts to (10, 5), is scaled by -2 in x to
  // (-20, 5) and ends at (80, 55).
  const Point g = inner->localToGlobal({5, 0});
  EXPECT_NEAR(g.x, 100 - 2 * 10, 1e-9);
  EXPECT_NEAR(g.y, 50 + 5, 1e-9);
  const Point back = inner->globalToLocal(g);
  EXPECT_NEAR(back.x, 5, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);

  // Setting a matrix decomposes into the properties and reads back the same matrix.
  const Matrix m{0, 3, -1.5, 0, 7, 8};
  // The first column (0, 3) gives a rotation of 90 and a scaleX of 3; the second, (-1.5, 0), gives
  // a scaleY of 1.5.
  inner->setMatrix(m);
  EXPECT_NEAR(inner->rotation(), 90, 1e-9);
  EXPECT_NEAR(inner->scaleX(), 3, 1e-9);
  EXPECT_NEAR(inner->scaleY(), 1.5, 1e-9);
  const Matrix r = inner->matrix();
  EXPECT_NEAR(r.a, m.a, 1e-9);
  EXPECT_NEAR(r.b, m.b, 1e-9);
  EXPECT_NEAR(r.c, m.c, 1e-9);
  EXPECT_NEAR(r.d, m.d, 1e-9);
  // A mirrored matrix can be split into scale and rotation in more than one way, so only the
  // recomposed matrix is checked, not the properties.
  const Matrix mirrored{-2, 0, 0, 1, 0, 0};
  inner->setMatrix(mirrored);
  EXPECT_NEAR(inner->matrix().a, -2, 1e-9);
  EXPECT_NEAR(inner->matrix().d, 1, 1e-9);
}

TEST_F(DisplayTree, ZoomCompoundedAboutACentreStaysExact) {
  auto screen = make<Sprite>();
  screen->addChild(box(0, 0, 640, 960));
  stage().addChild(screen);
  const Point centre{320, 430};
  for (int i = 0; i < 120; ++i) {  // 1.06^120 is over 1000
    Matrix m = screen->matrix();
    // Moving the centre to the origin, scaling and moving back keeps the centre fixed. Each round
    // decomposes and rebuilds the matrix, so an error in either would grow along with the zoom.
    m = m.then(Matrix::translation(-centre.x, -centre.y)).then(Matrix::scaling(1.06, 1.06)).then(
        Matrix::translation(centre.x, centre.y));
    screen->setMatrix(m);
  }
  EXPECT_GT(screen->scaleX(), 1000);
  const Point c = screen->globalToLocal(centre);
  EXPECT_NEAR(c.x, 320, 1e-6);
  EXPECT_NEAR(c.y, 430, 1e-6);
}

TEST_F(DisplayTree, BoundsIncludeHiddenAndTransparentChildrenAndSizeSettersRescale) {
  auto s = make<Sprite>();
  auto a = box(0, 0, 100, 50);
  auto hidden = box(150, 0, 50, 100);
  hidden->setVisible(false);
  auto clear = box(-20, -10, 10, 10);
  clear->setAlpha(0);
  s->addChild(a);
  s->addChild(hidden);
  s->addChild(clear);
  stage().addChild(s);
  // In x the boxes span -20 to 200, in y -10 to 100, which gives 220 by 110 with the hidden and
  // the transparent box counted.
  EXPECT_EQ(s->getBounds(s.get()), (Rect{-20, -10, 220, 110}));
  EXPECT_DOUBLE_EQ(s->width(), 220);
  s->setWidth(110);
  EXPECT_DOUBLE_EQ(s->scaleX(), 0.5);
  s->setScaleY(-1);
  // The unscaled height is 110, so 220 needs a factor of 2; the setter keeps the existing flip,
  // and scaleY becomes -2.
  s->setHeight(220);
  EXPECT_DOUBLE_EQ(s->scaleY(), -2);
  EXPECT_DOUBLE_EQ(s->height(), 220);
}
