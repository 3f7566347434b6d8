#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/IFScene.h"
#include "core/Loading.h"
#include "platform/Event.h"

class Main;
class IFAdManager;

// Switches the one live top-level scene behind the curtain, with a frame-rate gate before the
// new scene starts, and forwards suspend and resume to it.
class SceneController {
 public:
  SceneController(Main& main, IFAdManager* adManager);
  ~SceneController();

  void registScence(SceneClass cls);
  void toScene(const std::string& cls, bool interAd = true);
  void addScene(const std::string& cls, bool interAd = true);
  void toTaikiFukki(bool interAd = true);
  void toTaikiAndTaikiFukki(bool interAd = true);

  void set_fps_ok_per(int percent = 80) { def_fps_ok_per = percent / 100.0; }
  void set_fps_ok_sec(double seconds = 0.5) { def_fps_ok_sec = seconds; }
  void onetime_set_fps_ok_per(int percent = 80) { onetime_fps_ok_per = percent / 100.0; }
  void onetime_set_fps_ok_sec(double seconds = 0.5) { onetime_fps_ok_sec = seconds; }

  void push_display();
  void _chudan();
  void _active();
  void set_debug_on(double x, double y);

  // The live scene's class and the scene once started; empty / null otherwise.
  std::string getStartClass() const;
  std::shared_ptr<IFScene> getStartScene() const;
  std::string getBeforeClass() const;
  std::string getTaikiClass() const { return taikiClass; }
  std::shared_ptr<IFScene> getTaikiScene() const { return taikiScene; }
  std::string getTaikiAndTaikiClass() const { return taikiClass2; }
  std::shared_ptr<IFScene> getTaikiAndTaikiScene() const { return taikiScene2; }
  // The nearest ancestor of `obj` that is the live scene, if its class is registered.
  std::shared_ptr<IFScene> getParentScene(pf::DisplayObject* obj) const;

  const std::shared_ptr<Loading>& curtain() const { return loading; }

  // State, as the change goes.
  Main& main;
  IFAdManager* adManager;
  std::vector<SceneClass> sceneArr;
  std::shared_ptr<IFScene> targetScene;
  std::string targetClass;
  std::shared_ptr<IFScene> beforeScene;
  std::string beforeClass;
  std::shared_ptr<IFScene> taikiScene;
  std::string taikiClass;
  std::shared_ptr<IFScene> taikiScene2;
  std::string taikiClass2;
  std::shared_ptr<IFScene> chudanScene;
  std::shared_ptr<Loading> loading;
  int changeDiv = 0;
  bool is_start = false;
  int firstLoadFlg = 0;
  int fpsCnt = 0;
  std::int64_t fpsCheckTime = 0;  // run timer, ms
  double def_fps_ok_per = 0.8, def_fps_ok_sec = 0.5;
  double onetime_fps_ok_per = 0, onetime_fps_ok_sec = 0;
  double use_fps_ok_per = 0.8, use_fps_ok_sec = 0.5;
  bool interAD_display = true;
  int pushCnt = 0;
  bool debug = false;

  static std::string unregisteredError(const std::string& cls) {
    return "★ERROR:" + cls + "はシーンコントローラーに登録されていません！！";
  }
  static inline const std::string ADD_SCENE_ERROR = "★ERROR:addSceneは二回まで！！！";
  // A display that fails the gate's windows for this long (run timer) starts the scene anyway.
  static constexpr std::int64_t GATE_GIVE_UP_MS = 5000;

 private:
  void countSceneChange();
  // The live scene becomes the scene being left and gets _remove.
  void leaveLiveScene();
  void startChange();
  void frameStep();
  void swapScenes();
  bool interAdDecision();
  const SceneClass* findClass(const std::string& name) const;
  void dropScene(std::shared_ptr<IFScene>& scene, bool callDelete);
  void attachTopmost(const std::shared_ptr<IFScene>& scene);

  // The scene that a two-level return skips; deleted at the swap.
  std::shared_ptr<IFScene> discardScene;
  // The scene that went on standby in this change; leaves the tree at the swap.
  std::shared_ptr<IFScene> parkScene;
  // Run timer when the gate's failing began: the change's start, or the end of the last hold
  // by an interstitial or a suspension.
  std::int64_t gateSince_ = 0;
  pf::Listener gate_;
  pf::DisplayObjectPtr debugOverlay_;
};
