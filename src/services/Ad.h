#pragma once

#include "core/AdApi.h"

// A banner slot (footer or rectangle). Until the ad pages are served, a slot only keeps
// whether it is started.
class Ad : public IFAd {
 public:
  Ad(int w, int h) : width(w), height(h) {}
  void _start(pf::DisplayObject* = nullptr) override { started = true; }
  void _start_no_reload(pf::DisplayObject* = nullptr) override { started = true; }
  void _stop() override { started = false; }
  void _reload_sec_over() override {}
  void _reload() override {}

  const int width;
  const int height;
  bool started = false;
};
