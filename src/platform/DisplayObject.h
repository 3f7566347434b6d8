#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ColorTransform.h"
#include "platform/Event.h"
#include "platform/Geometry.h"

namespace pf {

class DisplayObject;
class DisplayObjectContainer;
class Stage;
class BitmapData;
using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

// The clip of the whole drawing: large enough for any margin, small enough to stay exact.
inline constexpr Rect kUnclipped{-1e7, -1e7, 2e7, 2e7};

// What a back end offers the tree walk: textured quads in stage coordinates.
class DrawContext {
 public:
  virtual ~DrawContext() = default;
  // Draws `src` of the bitmap (pixels) mapped by `toStage` from bitmap pixel space, with the
  // accumulated alpha (0..1) and colour transform, clipped to `clip` (stage coordinates).
  virtual void drawBitmap(const BitmapData& bitmap, const Rect& src, const Matrix& toStage, double alpha,
                          const ColorTransform& color, const Rect& clip) = 0;
  // The scale from stage units to device pixels; content rasterised on demand (shapes, text)
  // uses it to pick a sharp resolution.
  virtual double deviceScale() const { return 1.0; }
  // The part of the stage plane the output shows (stage coordinates). What lies outside is
  // never seen, so the walk neither rasterises nor draws it.
  virtual Rect visibleArea() const { return kUnclipped; }
};

// The accumulated state of the walk at one element.
struct DrawState {
  Matrix toStage;
  double alpha = 1;
  ColorTransform color;
  Rect clip;
};

class DisplayObject : public EventDispatcher {
 public:
  DisplayObject();
  ~DisplayObject() override;

  // Identity -------------------------------------------------------------------------------
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  DisplayObjectContainer* parent() const { return parent_; }
  // The root of the tree this element hangs in, or null while it is not on a stage.
  Stage* stage() const;
  std::shared_ptr<DisplayObject> self() { return std::static_pointer_cast<DisplayObject>(shared_from_this()); }
  // Ancestor chain check: true when `ancestor` is this element or one of its ancestors.
  bool isDescendantOf(const DisplayObject* ancestor) const;
  // Leaves the parent if it has one.
  void removeFromParent();

  // Transform ------------------------------------------------------------------------------
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v) { x_ = v; }
  void setY(double v) { y_ = v; }
  void setPosition(double px, double py) {
    x_ = px;
    y_ = py;
  }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScaleX(double v) { scaleX_ = v; }
  void setScaleY(double v) { scaleY_ = v; }
  void setScale(double v) { scaleX_ = scaleY_ = v; }
  // Degrees, clockwise on screen, normalised into (-180, 180].
  double rotation() const { return rotation_; }
  void setRotation(double degrees);
  // The full local matrix (position, scale, rotation, skew). Setting it decomposes it into the
  // properties above, so either view stays consistent.
  Matrix matrix() const;
  void setMatrix(const Matrix& m);

  // Size of the bounds in the parent's space; setting rescales against the local bounds.
  double width() const;
  double height() const;
  void setWidth(double w);
  void setHeight(double h);

  // Appearance -----------------------------------------------------------------------------
  // Alpha multiplies down the tree. Stored values are snapped to a 1e-9 grid so that repeated
  // steps of 0.05 land on exact multiples.
  double alpha() const { return alpha_; }
  void setAlpha(double a);
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  const ColorTransform& colorTransform() const { return color_; }
  void setColorTransform(const ColorTransform& c) { color_ = c; }
  // A rectangular mask: the element and its subtree are drawn and hit only inside the
  // stage-space bounds of the mask element. The mask element itself is neither drawn nor hit.
  const DisplayObjectPtr& mask() const { return mask_; }
  void setMask(DisplayObjectPtr m);
  bool isMask() const { return maskedCount_ > 0; }

  // Pointer input ----------------------------------------------------------------------------
  // Elements that take pointer input can be an event target; shapes and bitmaps do not by
  // default, so a hit on them targets their nearest ancestor that does.
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }

  // Coordinates ------------------------------------------------------------------------------
  Matrix concatenatedMatrix() const;  // local to stage (root) space
  Point localToGlobal(Point p) const;
  Point globalToLocal(Point p) const;
  // Bounds of the element with its whole subtree (hidden and transparent children included),
  // in the space of `space` (null: stage space; this: own local space).
  Rect getBounds(const DisplayObject* space) const;
  // Whether a stage point lies in the bounds (shapeFlag false) or on the drawn part of the
  // element or any descendant (shapeFlag true).
  bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;

  // Content ----------------------------------------------------------------------------------
  // Bounds of this element's own drawing in local space, children excluded.
  virtual Rect contentBounds() const { return {}; }
  // Whether a local point lies on this element's own drawn part (non-transparent).
  virtual bool hitContent(Point /*local*/) const { return false; }
  // Draws this element's own content with the walk's state.
  virtual void drawContent(DrawContext& /*ctx*/, const DrawState& /*state*/) {}
  // Whether this element's own content, drawn with `state`, paints every point of `area`
  // (stage coordinates) fully opaque, so that nothing beneath it there can show.
  virtual bool coversOpaquely(const DrawState& /*state*/, const Rect& /*area*/) const { return false; }

  // Whether the element can itself be the target of a pointer event (containers and text
  // fields); a hit on other content targets its nearest ancestor that can.
  virtual bool isInteractive() const { return false; }

  virtual DisplayObjectContainer* asContainer() { return nullptr; }
  const DisplayObjectContainer* asContainer() const { return const_cast<DisplayObject*>(this)->asContainer(); }

 protected:
  void bubblePath(std::vector<std::shared_ptr<EventDispatcher>>& out) override;
  // Called when the element joins or leaves a tree rooted at a stage.
  virtual void onStageChanged(bool /*onStage*/) {}

 private:
  friend class DisplayObjectContainer;
  void setParent(DisplayObjectContainer* p);
  void notifyStage(bool onStage);

  std::string name_;
  DisplayObjectContainer* parent_ = nullptr;
  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skew_ = 0;
  double alpha_ = 1;
  bool visible_ = true;
  bool mouseEnabled_ = true;
  ColorTransform color_;
  DisplayObjectPtr mask_;
  int maskedCount_ = 0;  // how many elements use this one as their mask
};

class DisplayObjectContainer : public DisplayObject {
 public:
  DisplayObjectContainer();
  ~DisplayObjectContainer() override;

  // Adds on top (or at `index`); a child that has another parent leaves it first. Adding a
  // child that is already here moves it.
  DisplayObject* addChild(DisplayObjectPtr child);
  DisplayObject* addChildAt(DisplayObjectPtr child, int index);
  // Removes and returns the child (null if it is not a child).
  DisplayObjectPtr removeChild(DisplayObject* child);
  DisplayObjectPtr removeChildAt(int index);
  void removeChildren();
  int numChildren() const { return static_cast<int>(children_.size()); }
  const DisplayObjectPtr& getChildAt(int index) const;
  int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
  void setChildIndex(DisplayObject* child, int index);
  void raiseToTop(DisplayObject* child) { setChildIndex(child, numChildren() - 1); }
  void swapChildren(DisplayObject* a, DisplayObject* b);
  // True for the container itself and every descendant.
  bool contains(const DisplayObject* obj) const { return obj && obj->isDescendantOf(this); }
  // The first child with this name, or a descendant by dotted path ("header.nokori_heart._mask").
  DisplayObjectPtr getChildByName(std::string_view name) const;
  DisplayObjectPtr getChildByPath(std::string_view path) const;
  template <class T>
  std::shared_ptr<T> child(std::string_view path) const {
    return std::dynamic_pointer_cast<T>(getChildByPath(path));
  }
  const std::vector<DisplayObjectPtr>& children() const { return children_; }

  // Whether the children can be event targets; when false, hits inside target this element.
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }
  // A stand-in hit region: when set, a hit on it (visible or not) targets this element.
  const DisplayObjectPtr& hitArea() const { return hitArea_; }
  void setHitArea(DisplayObjectPtr area) { hitArea_ = std::move(area); }

  bool isInteractive() const override { return true; }
  DisplayObjectContainer* asContainer() override { return this; }

 private:
  std::vector<DisplayObjectPtr> children_;
  bool mouseChildren_ = true;
  DisplayObjectPtr hitArea_;
};

// A plain container.
class Sprite : public DisplayObjectContainer {};

template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace pf
