#pragma once

#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Extension.h"

// The iOS side of the share extension. Every call is guarded: a missing or failing native side
// gives the error's text, false, or (for the identifier) the empty text. Off iOS the support
// queries answer false without asking.
class TweetANEiOS {
 public:
  static inline const std::string CONTEXT_ID = "ane.fernwick.tweetiOS.TweetiOSANE";

  TweetANEiOS();
  bool isSupported();
  std::string tweet_text(const std::string& text);
  // The picture goes as PNG bytes; without one only the text goes.
  std::string tweet_img(const std::string& text, const pf::BitmapData* picture);
  std::string tweet_url(const std::string& text, const std::string& link);
  bool isSupportedIDFA();
  std::string get_adid();

  std::shared_ptr<pf::ExtensionContext> context;
};
