/*
 * Stacks two faces and uncovers the lower one by shrinking a mask, while kare_kigen swaps the
 * pictures on a level change. The three bitmaps are created on the first draw and kept for later
 * ones.
 */
#include "game/kareKigenKao.h"

#include <algorithm>

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "platform/ArtLibrary.h"

namespace {
constexpr int kTopLevel = 5;
}  // namespace

kareKigenKao::kareKigenKao() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "kareKigenKao");
  imano_kao = child<pf::MovieClip>("imano_kao");
  tugino_kao = child<pf::MovieClip>("tugino_kao");
  kigenSuzi = child<pf::MovieClip>("kigenSuzi");
  _mask = child<pf::MovieClip>("_mask");
  gokigenFace = child<pf::MovieClip>("gokigenFace");
  // Measured before _upBar changes the mask, so later heights are fractions of the full one and do
  // not build on each other.
  baseHeight_ = _mask->height();
  gokigenFace->setVisible(false);
  gokigenFace->setMouseEnabled(false);
  gokigenFace->setMouseChildren(false);
}

void kareKigenKao::kare_kigen(int level) {
  if (level == shown_) return;
  const bool first = shown_ < 0;
  shown_ = level;
  // At level 5 the next level is also 5, so both faces show the same picture.
  const int next = std::min(level + 1, kTopLevel);
  BitmapDataMaster& pictures = *main->bitmapDataMaster;
  if (first) {
    suzi_ = pf::showCentredIn(*kigenSuzi, pictures.getkigenNo(next));
    tugino_ = pf::showCentredIn(*tugino_kao, pictures.getKigenKao(next));
    imano_ = pf::showCentredIn(*imano_kao, pictures.getKigenKao(level));
    return;
  }
  pf::showCentred(*suzi_, pictures.getkigenNo(next));
  pf::showCentred(*tugino_, pictures.getKigenKao(next));
  pf::showCentred(*imano_, pictures.getKigenKao(level));
}

// With a base height of 200, p 0.25 leaves 150 and p 1 leaves 0.
void kareKigenKao::_upBar(double p) { _mask->setHeight(baseHeight_ * (1 - p)); }

void kareKigenKao::feverKaisi() {
  gokigenFace->setVisible(true);
  kigenSuzi->setVisible(false);
}

void kareKigenKao::feverStop() {
  gokigenFace->setVisible(false);
  kigenSuzi->setVisible(true);
}
