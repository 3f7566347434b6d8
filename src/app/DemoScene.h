#pragma once

// The demo the play command shows until the title screen exists: a few clips, tweens, a
// masked scroller, a mirrored pair, a flashing badge and a button that darkens while pressed. Header-only, so the platform tests can render it in-process as the program does.
// Everything in it is a function of the frame count: the same frames give the same picture.

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"
#include "platform/Shape.h"
#include "platform/Stage.h"
#include "platform/Tween.h"

namespace demo {

// A soft round face: a radial gradient with two eyes, transparent outside the circle.
inline pf::BitmapDataPtr faceBitmap(int size, uint32_t rgb) {
  auto bmp = std::make_shared<pf::BitmapData>(size, size);
  const double c = size / 2.0, r = size / 2.0 - 1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = x + 0.5 - c, dy = y + 0.5 - c, d = std::hypot(dx, dy);
      if (d > r) continue;
      const double shade = 1.0 - 0.35 * (d / r);
      const auto ch = [&](int shift) {
        return static_cast<uint32_t>(std::lround(((rgb >> shift) & 0xFF) * shade)) << shift;
      };
      uint32_t argb = 0xFF000000 | ch(16) | ch(8) | ch(0);
      // Eyes, both on the left half, so a mirrored copy shows which way it faces.
      if (std::hypot(dx + r * 0.45, dy + r * 0.2) < r * 0.12 || std::hypot(dx - r * 0.05, dy + r * 0.2) < r * 0.12) {
        argb = 0xFF202030;
      }
      const double edge = std::clamp(r - d, 0.0, 1.0);  // a soft rim
      bmp->setPixel32(x, y, (static_cast<uint32_t>(std::lround(edge * 255)) << 24) | (argb & 0xFFFFFF));
    }
  }
  return bmp;
}

// Diagonal stripes for the scroller.
inline pf::BitmapDataPtr stripeBitmap(int w, int h) {
  auto bmp = std::make_shared<pf::BitmapData>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bmp->setPixel32(x, y, ((x + y) / 16) % 2 ? 0xFFFFC94D : 0xFF4DB6FF);
    }
  }
  return bmp;
}

inline std::shared_ptr<pf::Shape> shape() { return pf::make<pf::Shape>(); }

class DemoScene {
 public:
  explicit DemoScene(pf::Stage& stage) {
    using namespace pf;

    // A backdrop wider than the stage: in a wide window its ends show in the margins.
    auto back = shape();
    back->addRect({-400, 0, 1440, 960}, 0xFF1B1F3A);
    back->addRect({-400, 700, 1440, 260}, 0xFF262B52);
    for (int i = 0; i < 24; ++i) {  // fixed "stars"
      const double x = -380 + std::fmod(i * 173.0, 1400.0), y = 20 + std::fmod(i * 97.0, 640.0);
      back->addEllipse({x, y, 6, 6}, 0xFFFFF6C8);
    }
    stage.addChild(back);

    // Title card sliding in with a quadratic ease-out over the first second.
    auto card = make<Sprite>();
    auto cardShape = shape();
    cardShape->addRoundRect({0, 0, 560, 120}, 28, 0xFFFF8FB1, 0xFFFFFFFF, 4);
    cardShape->addHeart({30, 25, 70, 70}, 0xFFE8315B);
    cardShape->addHeart({460, 25, 70, 70}, 0xFFE8315B);
    card->addChild(cardShape);
    card->setPosition(-600, 40);
    stage.addChild(card);
    Tween::to(card, {.x = 40}, 1.0, Ease::QuadOut)->play();

    // A beating heart: a 12-frame clip whose frame scripts set its scale.
    auto heart = make<MovieClip>(12);
    auto heartShape = shape();
    heartShape->addHeart({-60, -55, 120, 110}, 0xFFFF4D6D, 0xFFFFFFFF, 3);
    heart->addChild(heartShape);
    heart->setPosition(320, 330);
    for (int f = 1; f <= 12; ++f) {
      const double s = 1.0 + 0.12 * std::sin(f / 12.0 * 2 * std::numbers::pi);
      heart->addFrameScript(f, [h = heart.get(), s] { h->setScale(s); });
    }
    stage.addChild(heart);

    // Sparkles circling the heart: a clip rotating a ring of faces (drawn rotated).
    sparkles_ = make<MovieClip>(48);
    sparkles_->setPosition(320, 330);
    auto face = faceBitmap(40, 0xFFD35C);
    for (int i = 0; i < 6; ++i) {
      auto holder = make<Sprite>();
      holder->setRotation(i * 60.0);
      auto b = make<Bitmap>(face);
      b->setPosition(130, -20);
      holder->addChild(b);
      sparkles_->addChild(holder);
    }
    for (int f = 1; f <= 48; ++f) {
      sparkles_->addFrameScript(f, [s = sparkles_.get(), f] { s->setRotation(f * 7.5); });
    }
    stage.addChild(sparkles_);

    // A mirrored pair of faces.
    auto big = faceBitmap(120, 0x8FD3FF);
    auto left = make<Bitmap>(big);
    left->setPosition(70, 500);
    auto right = make<Bitmap>(big);
    right->setPosition(570, 500);
    right->setScaleX(-1);
    stage.addChild(left);
    stage.addChild(right);
    // ... bobbing together, over and over: a serial group of two parallel groups.
    bob_ = Tween::serial({Tween::parallel({Tween::to(left, {.y = 470}, 0.75, Ease::SineInOut),
                                           Tween::to(right, {.y = 470}, 0.75, Ease::SineInOut)}),
                          Tween::parallel({Tween::to(left, {.y = 500}, 0.75, Ease::SineInOut),
                                           Tween::to(right, {.y = 500}, 0.75, Ease::SineInOut)})});
    handles_ += bob_->addEventListener(Tween::COMPLETE, [b = bob_.get()](Event&) { b->play(); });
    bob_->play();

    // A scroller: stripes moving under a window, inside a second, narrower window.
    auto outer = make<Sprite>();
    auto inner = make<Sprite>();
    auto stripes = make<Bitmap>(stripeBitmap(640, 60));
    inner->addChild(stripes);
    outer->addChild(inner);
    auto outerMask = shape();
    outerMask->addRect({200, 660, 240, 60}, 0xFFFFFFFF);
    auto innerMask = shape();
    innerMask->addRect({160, 670, 240, 40}, 0xFFFFFFFF);
    outer->setMask(outerMask);
    inner->setMask(innerMask);
    stage.addChild(outerMask);
    stage.addChild(innerMask);
    stage.addChild(outer);
    stripes->setY(660);
    handles_ += stripes->addEventListener(Event::ENTER_FRAME, [s = stripes.get()](Event&) {
      s->setX(std::fmod(s->x() - 4 + 32, 32.0) - 32);
    });

    // A badge flashing towards white (positive brightness) on a 16-frame cycle.
    auto badge = make<MovieClip>(16);
    auto badgeShape = shape();
    badgeShape->addEllipse({0, 0, 90, 90}, 0xFF7A5CFF);
    badgeShape->addHeart({22, 24, 46, 44}, 0xFFFFFFFF);
    badge->addChild(badgeShape);
    badge->setPosition(275, 540);
    for (int f = 1; f <= 16; ++f) {
      const double b = 0.5 * std::max(0.0, std::sin(f / 16.0 * 2 * std::numbers::pi));
      badge->addFrameScript(f, [bd = badge.get(), b] { bd->setColorTransform(ColorTransform::brightness(b)); });
    }
    stage.addChild(badge);

    // The button: darkens while pressed; a press that ends on it stops or restarts the sparkles.
    button_ = make<Sprite>();
    auto face2 = shape();
    face2->addRoundRect({0, 0, 280, 100}, 50, 0xFF39C18B, 0xFFFFFFFF, 4);
    face2->addHeart({115, 25, 50, 48}, 0xFFFFFFFF);
    button_->addChild(face2);
    button_->setPosition(180, 800);
    stage.addChild(button_);
    const auto restore = [b = button_.get()](Event&) { b->setColorTransform({}); };
    handles_ += button_->addEventListener(MouseEvent::MOUSE_DOWN, [b = button_.get()](Event&) {
      b->setColorTransform(ColorTransform::brightness(-0.3));
    });
    handles_ += button_->addEventListener(MouseEvent::ROLL_OUT, restore);
    handles_ += button_->addEventListener(MouseEvent::MOUSE_UP, [this, restore](Event& e) {
      const bool pressed = !button_->colorTransform().isIdentity();
      restore(e);
      if (!pressed) return;
      if (sparkles_->isPlaying()) {
        sparkles_->stop();
      } else {
        sparkles_->play();
      }
    });
  }

  const std::shared_ptr<pf::Sprite>& button() const { return button_; }
  const std::shared_ptr<pf::MovieClip>& sparkles() const { return sparkles_; }

 private:
  pf::ListenerGroup handles_;
  std::shared_ptr<pf::Sprite> button_;
  std::shared_ptr<pf::MovieClip> sparkles_;
  std::shared_ptr<pf::Tween> bob_;
};

}  // namespace demo
