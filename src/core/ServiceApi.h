#pragma once

#include <memory>
#include <string>

#include "platform/Bitmap.h"

class MyFileObject;

// The share service (`myTW` of Main).
class IFMyTweet {
 public:
  virtual ~IFMyTweet() = default;
  // Shares a text with a picture through the share extension.
  virtual void _send_for_image(const std::string& text, pf::BitmapDataPtr picture) = 0;
};

// The install report (`myDB` of Main).
class IFMyDB {
 public:
  virtual ~IFMyDB() = default;
  // osCode: 1 iOS, 2 other. Sets `install` to 1 in the store once a request completes.
  virtual void _install(const std::string& host, const std::string& appPrefix, MyFileObject& store, int osCode) = 0;
};

// Push registration, made by the scene controller's permission request.
class IFFwPushIOS {
 public:
  virtual ~IFFwPushIOS() = default;
  virtual void _regist() = 0;
};

// The install-tracking hook; nothing sets `startSafari`.
class IFNex8Tracking {
 public:
  virtual ~IFNex8Tracking() = default;
  bool startSafari = false;
};
