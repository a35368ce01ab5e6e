/*
 * Forwards calls to the process's one engine and holds no state itself, so callers depend on
 * world.h and not on the engine's insides. Objects, clocks and systems come back as the engine's
 * own references or pointers, not copies. Some requests only take effect later: a scene load waits
 * for the start of the next frame, a destroy for the end of the current one.
 */
#include "platform/loop/world.h"

#include "platform/loop/engine.h"

namespace ll::world {

// Only one name is kept pending, so a second request before the switch replaces the first.
void loadScene(std::string name) { engine().loadScene(std::move(name)); }
bool loadPending() { return engine().loadPending(); }
// The name belongs to the current scene; copy it if it must outlive a scene change.
const std::string& sceneName() { return engine().sceneName(); }
Scene& currentScene() { return engine().scene(); }
GameObject& createObject(std::string name) { return engine().createObject(std::move(name)); }
GameObject& instantiate(const GameObject& original, Vec3 position, Vec3 rotation) {
  return engine().instantiate(original, position, rotation);
}
void destroy(GameObject& obj) { engine().destroy(obj); }
void destroy(Component& c) { engine().destroy(c); }
void keepAcrossScenes(GameObject& obj) { engine().keepAcrossScenes(obj); }

GameObject* findWithTag(std::string_view tag) { return engine().findWithTag(tag); }
GameObject* find(std::string_view path) { return engine().find(path); }
std::vector<GameObject*> findAll(std::string_view path) { return engine().findAll(path); }
void visitAll(const std::function<void(GameObject&)>& fn) { engine().visitAll(fn); }
Camera* mainCamera() { return engine().mainCamera(); }
const Camera& viewCamera() { return engine().viewCamera(); }

Time& time() { return engine().time(); }
Input& input() { return engine().input(); }
TweenSystem& tweens() { return engine().tweens(); }
RoutineScheduler& routines() { return engine().routines(); }
ImmediateDraw& immediate() { return engine().immediate(); }
// With 0.005 s accumulated towards a 0.02 s step this gives 0.25.
float fixedStepFraction() { return engine().fixedStepFraction(); }

float screenWidth() { return engine().screenWidth(); }
float screenHeight() { return engine().screenHeight(); }
void setScreenInsets(const ScreenInsets& insets) { engine().setScreenInsets(insets); }
Vec3 screenToWorld(Vec2 screen) { return engine().screenToWorld(screen); }
Vec2 worldToScreen(Vec3 world) { return engine().worldToScreen(world); }
Vec2 screenPointOf(const GameObject& obj) { return engine().screenPointOf(obj); }

int addStage(FrameStage stage, StageFn fn) { return engine().addStage(stage, std::move(fn)); }
void removeStage(int id) { engine().removeStage(id); }
void setPointerBlocker(std::function<bool(const Input&)> blocker) {
  engine().setPointerBlocker(std::move(blocker));
}
// The engine holds a single key blocker, so setting one replaces the last, and an empty function
// clears it.
void setKeyBlocker(std::function<bool(const Input&)> blocker) { engine().setKeyBlocker(std::move(blocker)); }

}  // namespace ll::world
