#pragma once
// The engine: the live scene and the objects kept across scenes, the frame loop in its fixed
// order, and the systems a frame drives (input, fixed steps, scripts, routines, tweens,
// immediate drawing, deferred destroys). Modules above it plug their work into the frame as
// stages (pointer picking, physics, animation). One per process: engine().
// This header is for the code that drives the engine (hosts, the scenario runner, benchmarks,
// the engine's tests). Scripts and modules reach the running game through
// platform/loop/world.h, which does not change when the engine's insides do.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/routine.h"
#include "platform/input/input.h"
#include "platform/loop/immediate_draw.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/camera.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_build.h"
#include "platform/scene/scene_host.h"
#include "platform/tween/tween.h"

namespace ll {

class Camera;

class Engine final : public SceneHost {
 public:
  Engine();
  ~Engine();

  // --- Scenes ---------------------------------------------------------------------------
  void setSceneProvider(SceneProvider p) { provider_ = std::move(p); }
  // Asks for a scene by name; it replaces the current one at the start of the next frame.
  void loadScene(std::string name) { pendingScene_ = std::move(name); hasPending_ = true; }
  bool loadPending() const { return hasPending_; }
  // Makes this scene the current one now (objects kept across scenes stay).
  void replaceScene(std::unique_ptr<Scene> scene);
  Scene& scene() { return *scene_; }
  const std::string& sceneName() const { return scene_->name(); }
  // Creates a live object at the top level of the current scene.
  GameObject& createObject(std::string name);
  // A copy of the object with its subtree at a world position and rotation, top level.
  GameObject& instantiate(const GameObject& original, Vec3 position, Vec3 rotation = {});
  void destroy(GameObject& obj);     // at the end of the frame
  void destroy(Component& c);        // at the end of the frame
  void keepAcrossScenes(GameObject& obj);

  // --- Finding --------------------------------------------------------------------------
  GameObject* findWithTag(std::string_view tag) const;
  // Every object matching "A/B/#2/C" from the top level (kept objects too).
  std::vector<GameObject*> findAll(std::string_view path) const;
  GameObject* find(std::string_view path) const;
  Camera* mainCamera() const;
  // The main camera, or the standard view at the origin when the scene has none.
  const Camera& viewCamera() const;
  // Visits every live object, kept ones first, in tree order.
  void visitAll(const std::function<void(GameObject&)>& fn) const;

  // --- Frame ----------------------------------------------------------------------------
  void frame(double realDt);
  Time& time() { return time_; }
  // How far game time has run into the next fixed step, 0 ... 1: drawing blends the last two
  // steps' positions by it, so motion stepped at 50 Hz looks smooth at any frame rate.
  float fixedStepFraction() const { return static_cast<float>(fixedAccumulator_ / Time::kFixedStep); }
  Input& input() { return input_; }
  TweenSystem& tweens() { return tweens_; }
  RoutineScheduler& routines() { return routines_; }
  ImmediateDraw& immediate() { return immediate_; }
  // The screen's size in pixels: a side that is not a number, below 1 or above kMaxScreenSide
  // is held to those limits, so no view is ever divided by zero.
  static constexpr float kMaxScreenSide = 16384;
  void setScreenSize(float w, float h);
  float screenWidth() const { return screenW_; }
  float screenHeight() const { return screenH_; }
  // The device's insets at the screen's edges, in pixels (the browser's safe-area insets).
  void setScreenInsets(const ScreenInsets& insets);
  const ScreenInsets& screenInsets() const { return insets_; }
  // Works out the anchor rectangles of screen-fixed UI again (each frame does it by itself).
  void updateAnchorFrame() const;
  // Screen pixel <-> world, through the main camera's fit.
  Vec3 screenToWorld(Vec2 screen) const;
  Vec2 worldToScreen(Vec3 world) const;
  // The screen point a tap on this object aims at: the centre of its collider or UI rect,
  // else its position (the pointer module supplies the aim; without it, the position).
  Vec2 screenPointOf(const GameObject& obj) const;
  void setAimPoint(std::function<Vec2(const GameObject&)> aim) { aimPoint_ = std::move(aim); }

  using StageFn = world::StageFn;
  // Returns an id for removeStage.
  int addStage(FrameStage stage, StageFn fn);
  void removeStage(int id);
  // While set (a full-screen advert card, say), touches do not reach the game.
  void setPointerBlocker(std::function<bool(const Input&)> blocker) { pointerBlocker_ = std::move(blocker); }
  bool pointerBlocked() const { return pointerBlocker_ && pointerBlocker_(input_); }
  // While set (the same card), it sees the keys first, right after input is read; when it
  // returns true the keys are its own (Input::takeKeys) and no script sees them. The back key
  // thus reaches only what is on top: the card closes on it (or holds it while it may not
  // close yet) and the scene under the card never goes back or asks to quit.
  void setKeyBlocker(std::function<bool(const Input&)> blocker) { keyBlocker_ = std::move(blocker); }
  // Changes whenever the current scene is replaced or the engine reset.
  std::uint64_t sceneSerial() const { return sceneSerial_; }

  // Tears everything down for a fresh run (tests, the scenario runner's restart).
  void reset();

 private:
  // --- SceneHost: lifecycle news from scene objects -------------------------------------
  void objectWentLive(GameObject& obj) override;
  void componentAdded(Component& c) override;
  void activeChanged(GameObject& obj, bool nowActive) override;
  void behaviourStateChanged(Behaviour& b) override;
  void forgetBehaviour(Behaviour& b) override;
  void addRoutine(Routine routine, Handle owner) override { routines_.add(std::move(routine), owner); }

  void replacePendingScene();
  void routeKeys();
  void runStarts();
  void runFixedSteps();
  void runScripts();
  void runImmediate();
  void flushDestroys();
  void runStages(FrameStage s, float dt);
  // A script that is going away (its object, itself or its scene): its routines stop, then it
  // hears onDisable if it was enabled.
  void retire(Behaviour& b);

  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scene> kept_;  // objects marked to survive scene changes
  SceneProvider provider_;
  std::string pendingScene_;
  bool hasPending_ = false;
  bool replacing_ = false;

  Time time_;
  Input input_;
  TweenSystem tweens_;
  RoutineScheduler routines_;
  ImmediateDraw immediate_;
  float screenW_ = 1500, screenH_ = 1000;
  ScreenInsets insets_;
  double fixedAccumulator_ = 0;

  std::vector<Behaviour*> behaviours_;  // creation order; nulls are swept
  bool behavioursDirty_ = false;
  // Pending destroys by handle: anything freed meanwhile (a scene replaced) simply reads absent.
  std::vector<Handle> destroyObjects_;
  std::vector<Handle> destroyComponents_;
  struct Stage { int id; FrameStage stage; StageFn fn; };
  std::vector<Stage> stages_;
  int nextStageId_ = 1;
  std::function<bool(const Input&)> pointerBlocker_;
  std::function<bool(const Input&)> keyBlocker_;
  std::function<Vec2(const GameObject&)> aimPoint_;
  std::uint64_t sceneSerial_ = 0;
  std::vector<Behaviour*> scratch_;

  // The scenes the queries search: kept objects first, then the current scene.
  std::array<const Scene*, 2> inPlay() const { return {kept_.get(), scene_.get()}; }
};

// The one engine of the process. Its modules join it in setUpEngine (platform/host/set_up.h).
Engine& engine();

}  // namespace ll
