#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/IFScene.h"
#include "platform/DisplayObject.h"
#include "platform/Event.h"

class MyFileObject;
class IFAdManager;
class IFAd;
class IFMyTweet;
class IFMyDB;
class IFFwPushIOS;
class IFNex8Tracking;
class SceneController;
class MyClickManager;
class Pro;
class SoundMaster;
class BitmapDataMaster;
class Tables;
class TextManager;

// The application object: the root of the display tree, the start-up sequence and the holder
// of every shared service and setting. One per run, reached through getInstance().
class Main : public pf::Sprite {
 public:
  // The application's life-cycle events, sent on `Services::application`.
  static inline const std::string ACTIVATE = "activate";
  static inline const std::string DEACTIVATE = "deactivate";
  static inline const std::string EXITING = "exiting";

  // What the program plugs into the core: the scene classes and the services of the layers
  // above it, and the platform's life-cycle hooks.
  struct Services {
    std::vector<SceneClass> scenes;  // registered in this order
    std::function<std::shared_ptr<IFAdManager>(Main&)> adManager;
    std::function<std::shared_ptr<IFMyTweet>(Main&)> share;
    std::function<std::shared_ptr<IFMyDB>(Main&)> installReporter;
    std::function<std::shared_ptr<IFNex8Tracking>(Main&)> tracking;
    std::function<std::shared_ptr<IFFwPushIOS>(Main&)> push;
    std::shared_ptr<pf::EventDispatcher> application;  // sends ACTIVATE, DEACTIVATE, EXITING
    std::function<void(bool)> keepAwake;                // true: the screen stays on
    std::function<void(int)> quit;                      // ends the program with this code
    std::string domain = ROOMMATE_APP_HOST;
    std::string push_domain = ROOMMATE_PUSH_HOST;
    // The scene the start enters: the title, or the preview scene for the content's makers.
    std::string firstScene = "TitleScene";
  };

  explicit Main(Services services);
  ~Main() override;

  static Main* getInstance() { return instance_; }
  static void resetForTest();

  // The data files, in the order `_start` asks for them.
  static const std::vector<std::string>& dataFiles();
  void _start();
  void _ikemen_reset();
  void _ikemen_totyureset(int n);

  void call_zengamen_ok() {}
  void call_zengamen_ng();
  void call_zengamen_stop(int flag = 0);
  void call_appJisha_stop(int flag = 0);

  int soundNg() const { return _soundNg; }
  void setSoundNg(int v);
  int pushNg() const { return _pushNg; }
  void setPushNg(int v);
  std::string isOS() const;

  // Platform hooks (no-ops when the program gave none).
  void setKeepAwake(bool on);
  void quit(int code);
  std::shared_ptr<IFNex8Tracking> makeTracking();
  std::shared_ptr<IFFwPushIOS> makePush();

  // Settings.
  const int appID = 102;
  const std::string appName = "ルームメイト日和";
  const std::string appPrefix = "dov";
  const std::string vNo = "1.0.2";
  std::string domain;
  std::string push_domain;
  const std::string push_client_id = "1";
  std::string push_app_id;
  static constexpr int stageWidth = 640;
  static constexpr int stageHeight = 960;
  int displayWidth = 640;
  int displayHeight = 960;
  int fps = 24;

  // Run flags.
  int chudanFlg = 0;
  int okaeriFlg = 1;
  int interAdFlg = 0;

  // Services.
  std::shared_ptr<MyFileObject> so;
  std::shared_ptr<IFMyDB> myDB;
  std::shared_ptr<IFAdManager> adManager;
  std::shared_ptr<IFAd> ad_fotter;
  std::shared_ptr<IFAd> ad_rectan_480;
  std::shared_ptr<IFAd> ad_rectan_600;
  std::unique_ptr<SceneController> sceneController;
  std::shared_ptr<IFMyTweet> myTW;
  std::unique_ptr<MyClickManager> myClickManager;
  std::unique_ptr<Pro> pro;
  std::unique_ptr<SoundMaster> soundMaster;
  std::unique_ptr<BitmapDataMaster> bitmapDataMaster;
  std::unique_ptr<Tables> _tables;
  std::unique_ptr<TextManager> textManager;

 private:
  void _ad_disp_ok(pf::Event&) {}
  void _ad_disp_ng(pf::Event&) {}

  static inline Main* instance_ = nullptr;
  Services services_;
  int _soundNg = 0;
  int _pushNg = 0;
  pf::ListenerGroup listeners_;
};
