#pragma once
// The running game as scripts and modules reach it: the current scene's objects, scene changes,
// the clocks, input, tweens, routines, the screen, and the frame's stages. Plain calls into the
// one engine, so code that only uses the engine needs neither its class nor what the class is
// built from; touching the engine's own header rebuilds only the few files that drive it
// (hosts, benchmarks, the engine's own tests). See docs/architecture.md.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"

namespace ll {

class Camera;
class Component;
class GameObject;
class ImmediateDraw;
class Input;
class RoutineScheduler;
class Scene;
class Time;
struct ScreenInsets;
class TweenSystem;

// Extra per-frame work registered by engine modules (animation players, particles, physics).
// Pointer runs once after input is read (pointer picking, platform/pointer). FixedStepEnd runs
// in each fixed step after every FixedStep stage (the physics step and its contacts), when the
// step's motion is final.
enum class FrameStage { Pointer, FixedStep, Animate, Draw, FixedStepEnd };

namespace world {

// --- Scene --------------------------------------------------------------------------------
// Asks for a scene by name; it replaces the current one at the start of the next frame.
void loadScene(std::string name);
// True from loadScene until the asked-for scene has replaced the current one.
bool loadPending();
const std::string& sceneName();
Scene& currentScene();
// A live object at the top level of the current scene.
GameObject& createObject(std::string name);
// A copy of the object with its subtree at a world position and rotation, top level.
GameObject& instantiate(const GameObject& original, Vec3 position, Vec3 rotation = {});
void destroy(GameObject& obj);  // at the end of the frame
void destroy(Component& c);     // at the end of the frame
void keepAcrossScenes(GameObject& obj);

// --- Finding ------------------------------------------------------------------------------
GameObject* findWithTag(std::string_view tag);
// The first object, and every object, matching "A/B/#2/C" from the top level (kept objects too).
GameObject* find(std::string_view path);
std::vector<GameObject*> findAll(std::string_view path);
// Every live object, kept ones first, in tree order.
void visitAll(const std::function<void(GameObject&)>& fn);
Camera* mainCamera();
// The main camera, or the standard view at the origin when the scene has none.
const Camera& viewCamera();

// --- Frame --------------------------------------------------------------------------------
Time& time();
Input& input();
TweenSystem& tweens();
RoutineScheduler& routines();
ImmediateDraw& immediate();
// How far game time has run into the next fixed step, 0 ... 1 (drawing blends by it).
float fixedStepFraction();

// --- Screen -------------------------------------------------------------------------------
float screenWidth();
float screenHeight();
// The device's insets at the screen's edges in pixels (a notch, a home indicator): anchored
// screen-fixed UI keeps clear of them (platform/scene/camera.h, AnchorFrame).
void setScreenInsets(const ScreenInsets& insets);
// Screen pixel <-> world, through the main camera's fit.
Vec3 screenToWorld(Vec2 screen);
Vec2 worldToScreen(Vec3 world);
// The screen point a tap on this object aims at: the centre of its collider or UI rect, else
// its position.
Vec2 screenPointOf(const GameObject& obj);

// --- Stages -------------------------------------------------------------------------------
using StageFn = std::function<void(float dt)>;
// Returns an id for removeStage.
int addStage(FrameStage stage, StageFn fn);
void removeStage(int id);
// While set (a full-screen advert card, say), touches do not reach the game.
void setPointerBlocker(std::function<bool(const Input&)> blocker);
// While set, it sees the keys before any script; when it returns true they are its own and
// no script sees them until they are let go (the back key while an advert card is up).
void setKeyBlocker(std::function<bool(const Input&)> blocker);

}  // namespace world
}  // namespace ll
