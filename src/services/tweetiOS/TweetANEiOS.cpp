/*
 * Passes share texts, pictures and links to the iOS extension and asks it what it supports; both
 * support queries test the platform first, and `get_adid` goes through one of them.
 */
#include "services/tweetiOS/TweetANEiOS.h"

#include "platform/Device.h"
#include "services/ExtensionCall.h"

namespace {
bool onIOS() { return pf::device().manufacturer.find("iOS") != std::string::npos; }
}  // namespace

TweetANEiOS::TweetANEiOS() : context(pf::ExtensionContext::create(CONTEXT_ID)) {}

bool TweetANEiOS::isSupported() { return onIOS() && extension::truth(context, "isSupported"); }

std::string TweetANEiOS::tweet_text(const std::string& text) { return extension::text(context, "tweetWithText", text); }

std::string TweetANEiOS::tweet_img(const std::string& text, const pf::BitmapData* picture) {
  if (!context) return extension::kNoContext;
  // Without a picture the same native function is called with one argument fewer.
  if (!picture) return extension::text(context, "tweetWithTextImage", text);
  return extension::text(context, "tweetWithTextImage", text, pf::encodePng(*picture));
}

std::string TweetANEiOS::tweet_url(const std::string& text, const std::string& link) {
  return extension::text(context, "tweetWithTextURL", text, link);
}

bool TweetANEiOS::isSupportedIDFA() { return onIOS() && extension::truth(context, "isSupportedIDFA"); }

std::string TweetANEiOS::get_adid() {
  // A refused support query and a failed `getUUID` both end in the empty text, so no error message
  // is returned as an identifier.
  if (!isSupportedIDFA()) return "";
  std::string id;
  if (!extension::tryText(context, id, "getUUID")) return "";
  return id;
}
