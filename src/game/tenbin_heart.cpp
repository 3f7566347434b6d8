/*
 * Draws the balance meter from the save. The constructor places the plates and hearts and draws
 * once; after that `setPer` is the entry for each refresh. It picks the view by stage and compares
 * the values with those last drawn. Both views end in `drawPoints`, which sets the fill and the
 * percent and records the points.
 */
#include "game/tenbin_heart.h"

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/Tables.h"
#include "game/hakariUeHeart.h"
#include "game/hakariUeName.h"
#include "game/hakariYokoName.h"
#include "platform/ArtLibrary.h"

namespace {

constexpr int kFullPoints = 300;

// The hearts of one pan for its answer count: (x of the first, x of the second) for one and
// two hearts; any other count but 0 leaves the pan as it is.
struct PanPlaces {
  double one, twoFirst, twoSecond;
};
constexpr PanPlaces kLeftPan{-58, -46, -68};
constexpr PanPlaces kRightPan{58, 47, 74};

// Draws one pan. A single heart sits at the pan's middle, and two sit on either side of it: on the
// left, -58 for one, and -46 and -68 for two. Hearts not needed get `_setBmp(0, 0)`, so a count
// that drops back leaves no old picture.
void drawPan(hakariUeHeart& first, hakariUeHeart& second, const PanPlaces& at, int count, int type, int successor) {
  switch (count) {
    case 0:
      first._setBmp(0, 0);
      second._setBmp(0, 0);
      break;
    case 1:
      first.setX(at.one);
      first._setBmp(type, successor);
      second._setBmp(0, 0);
      break;
    case 2:
      first.setX(at.twoFirst);
      second.setX(at.twoSecond);
      first._setBmp(type, successor);
      second._setBmp(type, successor);
      break;
    default:
      break;
  }
}

}  // namespace

tenbin_heart::tenbin_heart() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "tenbin_heart");
  h_name = pf::placeInHolder(*this, "_zenhan.h_name", std::make_shared<hakariYokoName>());
  m_name = pf::placeInHolder(*this, "_zenhan.m_name", std::make_shared<hakariYokoName>());
  h_1 = pf::placeInHolder(*this, "_zenhan.h_1", std::make_shared<hakariUeHeart>());
  h_2 = pf::placeInHolder(*this, "_zenhan.h_2", std::make_shared<hakariUeHeart>());
  m_1 = pf::placeInHolder(*this, "_zenhan.m_1", std::make_shared<hakariUeHeart>());
  m_2 = pf::placeInHolder(*this, "_zenhan.m_2", std::make_shared<hakariUeHeart>());
  _name = pf::placeInHolder(*this, "_kohan._name", std::make_shared<hakariUeName>());
  _zenhan = child<pf::DisplayObject>("_zenhan");
  _kohan = child<pf::DisplayObject>("_kohan");
  _mask = child<pf::DisplayObject>("_mask");
  per_txt = child<pf::TextField>("per_txt");
  _kohan->setVisible(false);
  // Both this height and the children above have to be in place before `setPer`, which already
  // draws with them.
  maskFull = _mask->height();
  setPer();
}

void tenbin_heart::setPer() {
  const pf::Value& data = main->so->data;
  const int type = data["humanType"].toInt();
  const int stage = data["ikemenShinkodo"].toInt();
  const int points = data["meterMatome"][0].toInt();
  // `kohan` is not set back here, so the pans stay hidden even if a later stage reads below 4.
  if (stage >= 4 && !kohan) {
    kohan = true;
    _zenhan->setVisible(false);
    _kohan->setVisible(true);
  }
  if (!kohan) {
    drawFirstHalf(type, stage, data["meterMatome"][1].toInt(), data["meterMatome"][2].toInt());
    return;
  }
  if (points == lastPoints) return;
  _name->_setBmp(type, Tables::action_kotei_straight(stage));
  drawPoints(points);
}

void tenbin_heart::drawFirstHalf(int type, int stage, int left, int right) {
  // With type 0 nothing is recorded as drawn, so the first call with a real type still draws, even
  // if the counts are the same.
  if (type == 0 || (left == lastLeft && right == lastRight)) return;
  lastLeft = left;
  lastRight = right;
  // The first successor belongs to the left pan and its plate, the second to the right.
  const auto [first, second] = main->_tables->getEvoNo(stage);
  h_name->_setBmp(type, first);
  m_name->_setBmp(type, second);
  drawPan(*h_1, *h_2, kLeftPan, left, type, first);
  drawPan(*m_1, *m_2, kRightPan, right, type, second);
  // The points are drawn with the counts: every first-half answer moves a count.
  drawPoints(main->so->data["meterMatome"][0].toInt());
}

void tenbin_heart::drawPoints(int points) {
  lastPoints = points;
  // The height is a double and is multiplied first, so no fraction is lost to integer division:
  // 150 points give half of `maskFull`.
  _mask->setHeight(maskFull * points / kFullPoints);
  per_txt->setText(std::to_string(Tables::meterPercent(points)) + "%");
}
