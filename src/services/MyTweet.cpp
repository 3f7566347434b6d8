#include "services/MyTweet.h"

#include "core/MyUtil.h"
#include "platform/Device.h"
#include "platform/URLLoader.h"

MyTweet::MyTweet(std::string host, std::string title, std::string prefix)
    : domain(std::move(host)), appName(std::move(title)), appPrefix("fw-" + prefix) {}

std::string MyTweet::message(const std::string& str) const {
  return appName + "\n" + str + "\nアプリ→" + pf::hostUrl(domain, "/" + appPrefix);
}

std::string MyTweet::encode(const std::string& text) { return pf::percentEncode(text, "@*_-./"); }

std::string MyTweet::sharePage(const std::string& msg) const {
  return pf::hostUrl(domain, "/api_v1/tw_common.php?in_msg=") + encode(msg);
}

// A desktop computer shares through the page whatever its system is called; a phone that is
// not iOS is taken for Android.
MyTweet::Route MyTweet::route() {
  if (tweetANEiOS.isSupported()) return Route::Ios;
  const pf::DeviceFacts& d = pf::device();
  const bool ios = d.manufacturer.find("iOS") != std::string::npos;
  const bool desktop = d.desktop || d.os.find("Windows") != std::string::npos;
  return ios || desktop ? Route::Page : Route::Android;
}

void MyTweet::_send_for_image(const std::string& str, pf::BitmapDataPtr bitmapdata) {
  try {
    const std::string msg = message(str);
    switch (route()) {
      case Route::Ios:
        tweetANEiOS.tweet_img(msg, bitmapdata.get());
        break;
      case Route::Android:
        // Every caller passes a picture; without one only the text goes.
        if (bitmapdata) {
          tweetANE.tweet_img(msg, *bitmapdata);
        } else {
          tweetANE.tweet_text(msg);
        }
        break;
      case Route::Page:
        MyUtil::webOpen(sharePage(msg));
        break;
    }
  } catch (...) {
    // A share that fails does nothing; the player sees no message.
  }
}

void MyTweet::_send_for_movie(const std::string& str, const std::string& movie_url) {
  try {
    const std::string msg = message(str) + "\n\n";
    switch (route()) {
      case Route::Ios:
        tweetANEiOS.tweet_url(msg, movie_url);
        break;
      case Route::Android:
        tweetANE.tweet_text(msg + movie_url);
        break;
      case Route::Page:
        MyUtil::webOpen(sharePage(msg + movie_url));
        break;
    }
  } catch (...) {
  }
}
