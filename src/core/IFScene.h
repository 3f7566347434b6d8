#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/MovieClip.h"

// The operations of a top-level scene, in the order the scene controller uses them.
// `play_loop` is the scene's own frame step: the scene attaches it in `_start` and detaches
// it in `_remove`.
class IFScene {
 public:
  virtual ~IFScene() = default;
  virtual void _start() = 0;
  virtual void play_loop() {}
  virtual void _remove() = 0;
  virtual void _delete() = 0;
  virtual void _taiki() = 0;
  virtual void _fukki() = 0;
  virtual void _chudan() = 0;
  virtual void _active() = 0;
  // The display clip that is the scene.
  virtual pf::DisplayObjectPtr sceneObject() = 0;
};

// A scene that is a clip: the usual base of the top-level scenes.
class SceneClip : public pf::MovieClip, public IFScene {
 public:
  explicit SceneClip(int totalFrames = 1) : pf::MovieClip(totalFrames) {}
  pf::DisplayObjectPtr sceneObject() override { return self(); }
  void _start() override {}
  void _remove() override {}
  void _delete() override {}
  void _taiki() override {}
  void _fukki() override {}
  void _chudan() override {}
  void _active() override {}

 protected:
  // Attaches and detaches play_loop to the frame event (a scene's _start and _remove).
  void startLoop() {
    loop_ = addEventListener(pf::Event::ENTER_FRAME, [this](pf::Event&) { play_loop(); });
  }
  void stopLoop() { loop_.reset(); }
  // The standby of the game's scenes (`_taiki`): the frame step, every ad slot and the tune stop.
  void standBy();
  // What the game's scenes' `_remove` starts with: the stops of the standby, and every tap
  // registered below the scene released.
  void leave();

 private:
  pf::Listener loop_;
};

// A scene class: its text form and how to construct it with no arguments.
struct SceneClass {
  std::string name;
  std::function<std::shared_ptr<IFScene>()> create;
};

template <class T>
SceneClass sceneClassOf(std::string name) {
  return {std::move(name), [] { return std::static_pointer_cast<IFScene>(std::make_shared<T>()); }};
}
