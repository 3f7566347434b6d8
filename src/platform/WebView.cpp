/*
 * Loads a web page with its style sheets and pictures, shows it as an overlay on a stage and
 * handles dragging and link taps. A page reply starts the fetching of linked sheets; once no
 * request is pending the page is built, and built again while new sheets arrive. Until then the
 * previous page stays on show. cancelAll raises a generation number, and replies and code after
 * events compare it with their own copy, so stale work is dropped. Layout and painting wait until
 * a picture or a position is needed, driven by two dirty flags.
 */
#include "platform/WebView.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/Browser.h"
#include "platform/DisplayWalk.h"
#include "platform/Runtime.h"
#include "platform/URLLoader.h"
#include "platform/WebPage.h"

namespace pf {

namespace {

// Fetches through the program's HTTP client, leaving redirects to the view. The handle owns
// the loader: dropping it closes the loader, which then sends nothing.
class LoaderFetcher final : public WebFetcher {
 public:
  std::shared_ptr<void> fetch(const std::string& url, std::size_t maxBytes, std::function<void(WebReply)> done) override {
    struct Fetch {
      std::shared_ptr<URLLoader> loader = std::make_shared<URLLoader>();
      ListenerGroup hooks;
      WebReply reply;
      std::function<void(WebReply)> done;
    };
    auto f = std::make_shared<Fetch>();
    f->done = std::move(done);
    // The hooks belong to Fetch, so a strong pointer inside them would form a cycle and keep it
    // alive for good. The returned handle is the owner.
    std::weak_ptr<Fetch> weak = f;
    auto finish = [weak](bool replied, const std::string& why) {
      auto self = weak.lock();  // kept alive while `done` may drop the handle
      if (!self) return;
      WebReply r = std::move(self->reply);
      if (replied) {
        r.body = self->loader->data;
        r.contentType = self->loader->contentType;
        r.location = self->loader->location;
      } else if (r.status < 400) {
        // A failure after status 200 becomes 0, which the view reads as no reply. A status such as
        // 404 is kept, so the view can report the HTTP code instead.
        r.status = 0;  // no usable reply
        r.error = why;
      }
      self->done(std::move(r));
    };
    f->hooks += f->loader->on<HTTPStatusEvent>(HTTPStatusEvent::HTTP_STATUS,
                                               [weak](HTTPStatusEvent& e) {
                                                 if (auto self = weak.lock()) self->reply.status = e.status;
                                               });
    f->hooks += f->loader->addEventListener(Event::COMPLETE, [finish](Event&) { finish(true, ""); });
    f->hooks += f->loader->on<IOErrorEvent>(IOErrorEvent::IO_ERROR, [finish](IOErrorEvent& e) { finish(false, e.text); });
    f->hooks += f->loader->on<SecurityErrorEvent>(SecurityErrorEvent::SECURITY_ERROR,
                                                  [finish](SecurityErrorEvent& e) { finish(false, e.text); });
    URLRequest request(url);
    request.maxBytes = maxBytes;
    // A redirect then arrives as an ordinary reply with its location, and the view can check the
    // target and ask its listeners first.
    request.followRedirects = false;
    f->loader->load(request);
    return f;
  }
};

std::shared_ptr<WebFetcher>& fetcherSlot() {
  static std::shared_ptr<WebFetcher> f = std::make_shared<LoaderFetcher>();
  return f;
}

// A redirect status without a location does not count, so such a page reply is shown with the body
// it has.
bool isRedirect(const WebReply& r) {
  return (r.status == 301 || r.status == 302 || r.status == 303 || r.status == 307 || r.status == 308) &&
         !r.location.empty();
}

// The host and path of an address, for messages (queries may carry what is not ours to log).
std::string hostAndPath(const std::string& url) {
  return url.substr(0, url.find_first_of("?#"));
}

}  // namespace

WebFetcher& webFetcher() { return *fetcherSlot(); }

void setWebFetcher(std::shared_ptr<WebFetcher> fetcher) {
  // Null puts the default fetcher back, so the slot is not left empty and webFetcher can
  // dereference it.
  fetcherSlot() = fetcher ? std::move(fetcher) : std::make_shared<LoaderFetcher>();
}

// Methods here call shared_from_this, so a view has to be owned by a shared_ptr from the start.
std::shared_ptr<WebView> WebView::create() { return std::shared_ptr<WebView>(new WebView()); }

WebView::~WebView() {
  // The weak reference covers a stage that is destroyed before the view.
  if (auto s = stageRef_.lock()) s->removeOverlay(this);
}

// Placement --------------------------------------------------------------------------------------

void WebView::attach(Stage& stage) {
  if (stage_ == &stage) return;
  // A view sits on one stage at a time, so it leaves the old one before joining the new.
  detach();
  stage_ = &stage;
  stageRef_ = std::static_pointer_cast<Stage>(stage.self());
  stage.addOverlay(std::static_pointer_cast<WebView>(shared_from_this()));
  changed();
}

void WebView::detach() {
  if (!stage_) return;
  if (auto s = stageRef_.lock()) s->removeOverlay(this);
  stage_ = nullptr;
  stageRef_.reset();
  pressed_ = dragging_ = false;
  changed();
}

void WebView::setViewPort(const Rect& r) {
  if (r == viewPort_) return;
  // Layout works in whole pixels, so the rounded sizes decide: moving the view port, or widening
  // it from 100.2 to 100.4, keeps the layout and a press in progress.
  const bool resized = std::lround(r.width) != std::lround(viewPort_.width) || std::lround(r.height) != std::lround(viewPort_.height);
  viewPort_ = r;
  if (resized) {
    layoutDirty_ = pictureDirty_ = true;
    pressed_ = dragging_ = false;
  }
  changed();
}

bool WebView::shown() const { return stage_ && !viewPort_.isEmpty(); }

// Loading ----------------------------------------------------------------------------------------

void WebView::cancelAll() {
  // Raising the number makes replies still on their way stale, even if a fetcher delivers them
  // after its handle is dropped. The page on show and its resources are left alone.
  ++generation_;
  request_.reset();
  resourceRequests_.clear();
  pendingResources_ = 0;
  building_.reset();
  resources_.reset();
}

bool WebView::loadURL(const std::string& url) {
  // A refused address leaves a running load untouched.
  if (!isWebAddress(url)) return false;
  cancelAll();
  location_ = url;
  request(url, 0);
  return true;
}

void WebView::loadString(const std::string& html, const std::string& url) {
  cancelAll();
  location_ = url;
  // Nothing is fetched for the page itself, so if it needs no resources, COMPLETE is dispatched
  // before this call returns.
  startPage(html, url);
}

void WebView::stop() { cancelAll(); }

void WebView::request(const std::string& url, int hops) {
  const uint64_t gen = generation_;
  // The weak pointer lets the view be destroyed while a request is out; the reply then does
  // nothing.
  std::weak_ptr<WebView> self = std::static_pointer_cast<WebView>(shared_from_this());
  request_ = webFetcher().fetch(url, kPageCap, [self, gen, url, hops](WebReply reply) {
    if (auto v = self.lock()) v->onPageReply(gen, url, hops, std::move(reply));
  });
}

void WebView::fail(const std::string& why) {
  std::shared_ptr<EventDispatcher> keep = shared_from_this();
  // Cancelling comes before the event, so a load started by a handler is not cancelled by this
  // one. The pointer above keeps the view alive if a handler drops the last reference.
  cancelAll();
  WebViewErrorEvent e(why);
  dispatchEvent(e);
}

void WebView::onPageReply(uint64_t generation, const std::string& url, int hops, WebReply reply) {
  if (generation != generation_) return;
  request_.reset();
  std::shared_ptr<EventDispatcher> keep = shared_from_this();
  if (isRedirect(reply)) {
    // hops counts redirects already followed, so exactly kMaxRedirects of them are allowed.
    if (hops >= kMaxRedirects) return fail("more than " + std::to_string(kMaxRedirects) + " redirects");
    const std::string target = resolveWebAddress(url, reply.location);
    if (!isWebAddress(target)) {
      std::cerr << "web view: " << hostAndPath(url) << " redirects to an address that is not http(s); not followed\n";
      return fail("redirect to an address that is not http(s)");
    }
    LocationChangeEvent changing(LOCATION_CHANGING, target);
    dispatchEvent(changing);
    if (generation != generation_) return;  // a handler started something else
    if (changing.isDefaultPrevented()) {
      cancelAll();
      return;
    }
    // Set before LOCATION_CHANGE goes out, so its handlers already see the new address.
    location_ = target;
    LocationChangeEvent change(LOCATION_CHANGE, target);
    dispatchEvent(change);
    if (generation != generation_) return;
    request(target, hops + 1);
    return;
  }
  if (reply.status == 0) return fail(reply.error.empty() ? "no reply" : reply.error);
  if (reply.status >= 400) return fail("HTTP " + std::to_string(reply.status));
  // Relative names resolve against the address of the last hop, not the one first asked for.
  startPage(decodeWebText(reply.body, reply.contentType, true), url);
}

// A page's text is here: its linked style sheets are fetched before it is laid out, so that
// it is built once in the usual case (again only for sheets that sheets import).
void WebView::startPage(std::string html, const std::string& url) {
  html_ = std::move(html);
  pageUrl_ = url;
  resources_ = std::make_shared<Resources>();
  building_.reset();
  outline_ = WebPage::outline(html_);
  // A page nested too deeply will show empty, so its sheets are not worth fetching.
  if (outline_.depth <= WebPage::kMaxNesting) {
    const std::string base = outline_.base.empty() ? url : resolveWebAddress(url, outline_.base);
    for (const std::string& href : outline_.styleSheets) {
      const std::string sheet = resolveWebAddress(base, href);
      if (resources_->count(sheet) || static_cast<int>(resources_->size()) >= kMaxStyleSheets) continue;
      (*resources_)[sheet].image = false;
      // The entry has to exist by now, as fetchResource reads its image flag to choose the size
      // cap.
      fetchResource(sheet, sheet, 0);
    }
  }
  finishIfReady();
}

void WebView::buildPage() {
  // The lookups hold the map weakly; the view owns it, first as resources_ and later as
  // shownResources_, so a shown page still finds its pictures when it is laid out and drawn.
  std::weak_ptr<Resources> res = resources_;
  WebPage::Resources lookup;
  lookup.styleSheet = [res](const std::string& url) -> const std::string* {
    auto r = res.lock();
    if (!r) return nullptr;
    auto it = r->find(url);
    return it != r->end() && it->second.done && !it->second.image ? &it->second.text : nullptr;
  };
  lookup.image = [res](const std::string& url) -> BitmapDataPtr {
    auto r = res.lock();
    if (!r) return nullptr;
    auto it = r->find(url);
    return it != r->end() && it->second.done ? it->second.picture : nullptr;
  };
  building_ = std::make_unique<WebPage>(html_, pageUrl_, std::move(lookup), &outline_);
  // Cleared before the fetches below, so a sheet they bring marks the page for another build.
  styleSheetsArrived_ = false;

  auto count = [&](bool image) {
    return std::count_if(resources_->begin(), resources_->end(), [&](const auto& kv) { return kv.second.image == image; });
  };
  for (const std::string& url : building_->wantedStyleSheets()) {
    // Failed addresses have entries too and are not fetched again. Another build takes a newly
    // arrived sheet, and their number is capped, so the rebuilding ends.
    if (resources_->count(url)) continue;
    if (count(false) >= kMaxStyleSheets) break;
    (*resources_)[url].image = false;
    fetchResource(url, url, 0);
  }
  for (const std::string& url : building_->wantedImages()) {
    if (resources_->count(url)) continue;
    if (count(true) >= kMaxImages) break;
    (*resources_)[url].image = true;
    fetchResource(url, url, 0);
  }
  finishIfReady();
}

// key stays the address the page asked for, while url moves on with redirects, so the result is
// filed where the page's lookup will find it.
void WebView::fetchResource(const std::string& key, const std::string& url, int hops) {
  if (!isWebAddress(url)) {  // data:, file: and the like are never read
    (*resources_)[key].done = true;
    return;
  }
  const uint64_t gen = generation_;
  const std::size_t cap = (*resources_)[key].image ? kImageCap : kStyleSheetCap;
  std::weak_ptr<WebView> self = std::static_pointer_cast<WebView>(shared_from_this());
  ++pendingResources_;
  resourceRequests_.push_back(webFetcher().fetch(url, cap, [self, gen, key, hops, url](WebReply reply) {
    auto v = self.lock();
    // A stale reply must not touch the counter, which cancelAll has already set back to 0 for the
    // next load.
    if (!v || gen != v->generation_) return;
    --v->pendingResources_;
    // Once the limit is reached, the redirect goes to onResource like other replies outside 200 to
    // 299 and ends as done without content.
    if (isRedirect(reply) && hops < kMaxRedirects) {
      v->fetchResource(key, resolveWebAddress(url, reply.location), hops + 1);
      // The target may be an address that is not fetched at all; then no later reply would come to
      // finish the page. With requests still pending this returns at once.
      v->finishIfReady();
      return;
    }
    v->onResource(gen, key, hops, std::move(reply));
  }));
}

void WebView::onResource(uint64_t, const std::string& key, int, WebReply reply) {
  Resource& r = (*resources_)[key];
  // Set on failure as well, so the page goes ahead without the resource.
  r.done = true;
  if (reply.status >= 200 && reply.status < 300) {
    if (r.image) {
      r.picture = BitmapData::decodeImage(reply.body.data(), reply.body.size());
      if (!r.picture) std::cerr << "web view: " << hostAndPath(key) << " is no PNG, JPEG or GIF; its box stays empty\n";
    } else {
      r.text = decodeWebText(reply.body, reply.contentType, false);
      // Pictures need no rebuild, since the page asks for them again when it is laid out, which
      // happens after the load has finished.
      styleSheetsArrived_ = true;
    }
  }
  finishIfReady();
}

void WebView::finishIfReady() {
  // A null resources_ means that no load is running: it was cancelled or its page is already on
  // show.
  if (!resources_ || pendingResources_ > 0) return;
  if (!building_ || styleSheetsArrived_) {
    // The sheets are here (and change the styles, and may name images and sheets of their
    // own): the page is built with them.
    buildPage();
    return;
  }
  std::shared_ptr<EventDispatcher> keep = shared_from_this();
  // Page, resources, title and scroll position change together before COMPLETE is dispatched, so a
  // handler sees the new page and may start another load.
  page_ = std::move(building_);
  shownResources_ = std::move(resources_);
  resourceRequests_.clear();
  title_ = page_->title();
  scrollY_ = 0;
  layoutDirty_ = pictureDirty_ = true;
  changed();
  Event complete(COMPLETE);
  dispatchEvent(complete);
}

// Drawing ----------------------------------------------------------------------------------------

bool WebView::laidOut() {
  if (!page_) return false;
  const int w = static_cast<int>(std::lround(viewPort_.width));
  const int h = static_cast<int>(std::lround(viewPort_.height));
  if (w <= 0 || h <= 0) return false;
  if (layoutDirty_ || w != layoutWidth_ || h != layoutHeight_) {
    page_->layout(w, h);
    layoutWidth_ = w;
    layoutHeight_ = h;
    layoutDirty_ = false;
    pictureDirty_ = true;
    // A new layout can be shorter: with 1000 rows of content and a view of 400 the furthest offset
    // is 600, so 700 is pulled back to it.
    scrollY_ = std::clamp(scrollY_, 0, std::max(0, page_->contentHeight() - h));
  }
  return true;
}

BitmapDataPtr WebView::picture() {
  if (!laidOut()) return nullptr;
  const int w = layoutWidth_, h = layoutHeight_;
  // The bitmap is reused until the size changes; scrolling just repaints it.
  if (!picture_ || picture_->width() != w || picture_->height() != h) {
    picture_ = std::make_shared<BitmapData>(w, h, 0xFFFFFFFF);
    pictureDirty_ = true;
  }
  if (pictureDirty_) {
    page_->draw(*picture_, scrollY_);
    pictureDirty_ = false;
  }
  return picture_;
}

void WebView::drawOverlay(DrawContext& ctx) {
  // A view out of the output (a hidden slot at y -1000) is neither laid out nor drawn.
  if (!shown() || viewPort_.intersection(ctx.visibleArea()).isEmpty()) return;
  BitmapDataPtr pic = picture();
  if (!pic) return;
  const Rect src{0, 0, static_cast<double>(pic->width()), static_cast<double>(pic->height())};
  // Drawn at its own size with the corner at the view port's origin, and cut to the part of the
  // view port that is visible.
  ctx.drawBitmap(*pic, src, Matrix::translation(viewPort_.x, viewPort_.y), 1.0, ColorTransform{},
                 ctx.visibleArea().intersection(viewPort_));
}

// Input ------------------------------------------------------------------------------------------

bool WebView::overlayPress(Point p) {
  if (!shown() || !viewPort_.contains(p.x, p.y)) return false;
  pressed_ = true;
  dragging_ = false;
  pressAt_ = p;
  // Drags are measured from the press, so the offset at that moment is kept along with the point.
  pressScroll_ = scrollY_;
  return true;
}

void WebView::overlayMove(Point p) {
  if (!pressed_) return;
  // Once the slop is passed the press stays a drag, even if the pointer comes back to where it
  // started.
  if (!dragging_ && std::hypot(p.x - pressAt_.x, p.y - pressAt_.y) >= kTapSlop) dragging_ = true;
  if (!dragging_ || !laidOut()) return;
  const int h = static_cast<int>(std::lround(viewPort_.height));
  const int most = std::max(0, page_->contentHeight() - h);
  // The content follows the pointer: pressed at offset 100 and moved up by 50, it goes to 150.
  // Counting from the press rather than the last move keeps rounding from adding up.
  const int next = std::clamp(pressScroll_ - static_cast<int>(std::lround(p.y - pressAt_.y)), 0, most);
  if (next != scrollY_) {
    scrollY_ = next;
    pictureDirty_ = true;
    changed();
  }
}

void WebView::overlayRelease(Point p) {
  // Takes the release point into account first, so a jump without a move event between still
  // counts as a drag.
  overlayMove(p);
  const bool tap = pressed_ && !dragging_;
  pressed_ = dragging_ = false;
  if (!tap || !laidOut()) return;
  auto pagePoint = [&](Point q) {
    return Point{q.x - viewPort_.x, q.y - viewPort_.y + scrollY_};
  };
  const Point a = pagePoint(pressAt_), b = pagePoint(p);
  const auto down = page_->linkAt(static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)));
  const auto up = page_->linkAt(static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(b.y)));
  // Press and release have to hit the same link element; two links to one address do not count as
  // the same.
  if (down && up && down->element == up->element) follow(up->url);
}

void WebView::overlayCancel() { pressed_ = dragging_ = false; }

void WebView::follow(const std::string& url) {
  if (!isWebAddress(url)) {
    std::cerr << "web view: a link to an address that is not http(s) was neither followed nor opened\n";
    return;
  }
  std::shared_ptr<EventDispatcher> keep = shared_from_this();
  const uint64_t gen = generation_;
  LocationChangeEvent changing(LOCATION_CHANGING, url);
  dispatchEvent(changing);
  // A prevented link leaves a load in progress running, as cancelAll comes after this test.
  if (changing.isDefaultPrevented() || gen != generation_) return;
  cancelAll();
  location_ = url;
  // cancelAll has just raised the number, so it is read again to notice a load started by the next
  // handler.
  const uint64_t now = generation_;
  LocationChangeEvent change(LOCATION_CHANGE, url);
  dispatchEvent(change);
  if (now != generation_) return;
  request(url, 0);
}

}  // namespace pf
