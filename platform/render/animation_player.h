#pragma once
// The animation player: named clips of keyframes on the transform, colour and active flag of
// its object or of objects below it, with timed events that call scripts. One clip (a state)
// plays at a time; a disabled player holds its pose and resumes where it stopped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace detail {
template <class T>
class LiveSet;
}

// The value a track drives. Positions, rotations and scales are local; colour goes to the
// target's sprite, else its image, else its text; the active flag steps instead of blending.
enum class AnimProperty : std::uint8_t {
  PositionX, PositionY, PositionZ,
  RotationX, RotationY, RotationZ,
  ScaleX, ScaleY, ScaleZ,
  ColorR, ColorG, ColorB, ColorA,
  Active,
};

// Scene-file names: "position.x", "rotation.z", "scale.y", "color.a", "active", ...
std::optional<AnimProperty> animPropertyFromName(std::string_view name);
std::string_view animPropertyName(AnimProperty p);

struct AnimationKey {
  float time = 0;   // seconds from the start of the clip
  float value = 0;  // for Active: 0 is off, anything else on
};

struct AnimationTrack {
  std::string path;  // below the player's object ("Wheel/#0"); empty for the object itself
  AnimProperty property = AnimProperty::PositionX;
  std::vector<AnimationKey> keys;  // times ascending
};

// At `time` the player runs `action` (a registered action) on the scripts of the target
// object, or starts the routine of that name when `routine` is set.
struct AnimationEvent {
  float time = 0;
  // Below the player's object, empty for the object itself; "/A/B" is a path from the top level.
  std::string target;
  // Set by the scene loader (which checks the path when it loads): when set, this object is
  // the target and `target` only names it in messages.
  ObjectRef targetRef;
  std::string action;
  bool routine = false;
  std::string script;  // only scripts of this class, when given
};

struct AnimationClip {
  std::string name;
  bool loop = true;
  float length = 0;  // seconds; 0 means the time of the last key or event
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;

  // The length a pass takes: `length` when set, else the last key or event time.
  float duration() const;
};

class AnimationPlayer final : public ComponentOf<AnimationPlayer> {
 public:
  std::vector<AnimationClip> clips;
  // Played from the first frame the player is active and enabled, unless play() chose a state
  // before; empty means the first clip.
  std::string defaultState;

  AnimationPlayer() = default;
  AnimationPlayer(const AnimationPlayer& other);
  ~AnimationPlayer() override;

  std::string_view typeName() const override { return "AnimationPlayer"; }

  // Starts the named state from its beginning; false (and a warning) when there is none.
  bool play(std::string_view state);
  // The state shown now (empty before any has played).
  std::string_view currentState() const;
  // Seconds into the current pass.
  float time() const { return time_; }
  // A state is running: false before the first, and after a clip that does not loop ends.
  bool isPlaying() const { return current_ >= 0 && playing_; }

  // Moves the player on by dt seconds: poses the targets and fires the events passed.
  void advance(float dt);

  // Makes the room its largest clip needs now, so no later start allocates. The scene loader
  // and copies call it: a player first switched on mid-scene then allocates nothing either.
  void reserveBindings();

  // How many players advance each frame (active and enabled ones).
  static std::size_t liveCount();

 protected:
  void onActiveChanged(bool nowActiveAndEnabled) override;

 private:
  friend class detail::LiveSet<AnimationPlayer>;
  struct Binding {
    ObjectRef target;
    bool resolved = false;
    bool warned = false;
  };

  const AnimationClip* clip() const;
  void startClip(int index);
  void pose(const AnimationClip& c, float t);
  // Fires the events in [from, to] (from itself only when `fromIncluded`); false when an event
  // changed what this player plays, so the rest of the step is dropped.
  bool fireEvents(const AnimationClip& c, float from, float to, bool fromIncluded);
  void fire(const AnimationEvent& e, Binding& b);
  GameObject* resolve(const std::string& path, Binding& b, bool absoluteAllowed);

  int current_ = -1;
  float time_ = 0;
  bool playing_ = false;
  bool atPassStart_ = false;  // events at the current time have not fired yet
  bool defaultTried_ = false;
  std::uint32_t playSerial_ = 0;  // bumped by every play(): events can tell they were overtaken
  std::size_t liveSlot_ = 0;
  std::vector<Binding> trackBindings_;
  std::vector<Binding> eventBindings_;
};

}  // namespace ll
