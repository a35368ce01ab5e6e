// Scene-file reader for the animation player: clips with their keys inline, checked for
// property names, ascending times, unique state names and event targets that can answer.

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/base/object_path.h"
#include "platform/render/animation_player.h"
#include "platform/render/effect_readers.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/script_registry.h"

namespace ll::detail {

namespace {

using nlohmann::json;

// Walks the enum by number from 0 to Active, so Active has to stay the last enumerator and the
// values have to stay without gaps. A property added after Active would be missing from the error
// text.
std::string propertyNames() {
  std::string all;
  for (int i = 0; i <= static_cast<int>(AnimProperty::Active); ++i)
    all += (all.empty() ? "" : ", ") + std::string(animPropertyName(static_cast<AnimProperty>(i)));
  return all;
}

// Names one list entry for a message: "keys" and 2 give "keys[2]".
std::string indexed(std::string_view list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// A path below the player's object: names or "#N" parts, no "." or ".." and no leading "/".
bool isChildPath(const std::string& path) {
  // An empty path means the player's own object, so it has no parts to check.
  if (path.empty()) return true;
  for (std::string_view part : path::split(path))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

// Key times in seconds and values (positions, degrees, scales, colour channels) stay within
// this, so the clip samples finite numbers.
constexpr double kMaxKeyNumber = 100'000;

bool keyNumber(const json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Written as a negated test so that NaN, which fails every comparison, is refused too. Exactly
  // 100000 still passes.
  if (!(std::fabs(d) <= kMaxKeyNumber)) return false;
  out = static_cast<float>(d);
  return true;
}

// On failure `out` may already hold the time, so the caller must drop the key when this returns
// false.
bool readKey(const json& k, bool active, AnimationKey& out) {
  if (!k.is_array() || k.size() != 2 || !keyNumber(k[0], out.time)) return false;
  if (active && k[1].is_boolean()) out.value = k[1].get<bool>() ? 1.0f : 0.0f;
  else if (!keyNumber(k[1], out.value)) return false;
  // An active flag has no values in between: 0.5 gets through keyNumber but is refused here, while
  // true has already become 1.
  return !active || out.value == 0 || out.value == 1;
}

// Stops at the first fault in a track, since later checks build on earlier ones: the property
// decides which key values are legal and what the target object must carry. Keys accepted before a
// bad one stay in the track.
void readTrack(ReadContext& clip, std::size_t index, const json& entry, AnimationTrack& track) {
  ReadContext ctx = clip.nested(indexed("tracks", index), entry);
  if (!entry.is_object()) return;
  std::string property;
  ctx.read("path", track.path);
  ctx.read("property", property);
  const json* keys = ctx.take("keys");
  ctx.finish();

  if (auto p = animPropertyFromName(property)) {
    track.property = *p;
  } else {
    ctx.error("property", (property.empty() ? std::string("missing") : "unknown " + shown(property)) +
                              "; expected one of: " + propertyNames());
    return;
  }
  const bool active = track.property == AnimProperty::Active;
  if (!keys || !keys->is_array() || keys->empty()) {
    ctx.error("keys", std::string("expected a list of [time, value] pairs") + (active ? " (value 0 or 1)" : ""));
    return;
  }
  for (std::size_t i = 0; i < keys->size(); ++i) {
    AnimationKey k;
    if (!readKey((*keys)[i], active, k)) {
      ctx.error(indexed("keys", i), active ? "expected [time, 0 or 1]"
                                           : "expected [time, value] with two numbers within -100000 ... 100000");
      return;
    }
    // keyNumber lets negative numbers through because values may be negative; times may not.
    if (k.time < 0) {
      ctx.error(indexed("keys", i), "time must not be below 0");
      return;
    }
    // Equal times are refused as well: with times 0, 0.5, 0.5 the error names keys[2]. The
    // comparison is made on floats, so two times that differ only beyond float precision count as
    // equal.
    if (!track.keys.empty() && k.time <= track.keys.back().time) {
      ctx.error(indexed("keys", i), "times must rise from key to key");
      return;
    }
    track.keys.push_back(k);
  }

  if (!isChildPath(track.path)) {
    ctx.error("path", shown(track.path) + " is not a path below the animated object (names or #N, no . or ..)");
    return;
  }
  // A range test, so ColorR to ColorA must stay next to each other in the enum.
  const bool colour = track.property >= AnimProperty::ColorR && track.property <= AnimProperty::ColorA;
  RefNeed need;
  if (colour)
    need = {"Sprite, Image or Text", [](const Component& c) {
              return dynamic_cast<const Sprite*>(&c) || dynamic_cast<const Image*>(&c) || dynamic_cast<const Text*>(&c);
            }};
  if (track.path.empty() && !colour) return;  // the object itself is always there
  // Made only to have the path checked, hence the empty callback: the track keeps its path and no
  // object reference. "Wheel/#0" is looked up as "./Wheel/#0", and an empty path as ".".
  ctx.reference("path", json(track.path.empty() ? std::string(".") : "./" + track.path), std::move(need),
                [](GameObject&) {});
}

// Takes the player and two indexes instead of the event itself, because the callback at the end
// needs them to find the event again.
void readEvent(ReadContext& clip, std::size_t index, const json& entry, AnimationPlayer& player, std::size_t clipIndex) {
  ReadContext ctx = clip.nested(indexed("events", index), entry);
  if (!entry.is_object()) return;
  AnimationEvent& e = player.clips[clipIndex].events[index];
  std::string action, routine;
  ctx.read("time", e.time);
  ctx.read("target", e.target);
  ctx.read("script", e.script);
  ctx.read("action", action);
  ctx.read("routine", routine);
  ctx.finish();

  if (!std::isfinite(e.time) || e.time < 0) ctx.error("time", "expected a time of 0 or more");
  // Equal emptiness means both were given or both are missing; either way it is unclear what to
  // run.
  if (action.empty() == routine.empty()) {
    ctx.error("action", "expected exactly one of \"action\" (a script action) or \"routine\" (a routine name)");
    return;
  }
  e.routine = !routine.empty();
  e.action = e.routine ? routine : action;
  const char* kind = e.routine ? "routine" : "action";

  // With a class named, the action or routine can be checked against the registry right here.
  // Without one, only the target's own scripts can tell, which the predicate below tests.
  if (!e.script.empty()) {
    const ScriptClass* cls = ScriptRegistry::instance().find(e.script);
    if (!cls) {
      ctx.error("script", "unknown script class " + shown(e.script));
      return;
    }
    const bool known = e.routine ? cls->routines.count(e.action) > 0 : cls->actions.count(e.action) > 0;
    if (!known) {
      ctx.error(kind, shown(e.action) + " is not " + (e.routine ? "a routine" : "an action") + " of script " + shown(e.script));
      return;
    }
  }
  // Copied so that the predicate owns its strings and does not depend on the event `e` refers to.
  const std::string script = e.script;
  const std::string name = e.action;
  const bool isRoutine = e.routine;
  RefNeed need{std::string("script with ") + kind + " \"" + name + "\"" + (script.empty() ? "" : " (" + script + ")"),
               [script, name, isRoutine](const Component& c) {
                 auto* b = dynamic_cast<const Behaviour*>(&c);
                 // The class name must match exactly. When none is given, any script on the target
                 // that has the action or routine will do.
                 if (!b || (!script.empty() && b->typeName() != script)) return false;
                 const ScriptClass* cls = ScriptRegistry::instance().find(b->typeName());
                 if (!cls) return false;
                 return isRoutine ? cls->routines.count(name) > 0 : cls->actions.count(name) > 0;
               }};
  if (e.target.empty()) {
    // The player's own object: found again at run time, so copies of it call their own scripts.
    ctx.reference("target", json("."), std::move(need), [](GameObject&) {});
    return;
  }
  // The player lives on the heap, so this pointer stays good when the reader returns its
  // unique_ptr. The indexes stay good as long as neither list is reordered or shortened.
  AnimationPlayer* p = &player;
  ctx.reference("target", json(e.target), std::move(need), [p, clipIndex, index](GameObject& o) {
    p->clips[clipIndex].events[index].targetRef = ObjectRef(&o);
  });
}

void readClip(ReadContext& list, std::size_t index, const json& entry, AnimationPlayer& player) {
  ReadContext ctx = list.nested(indexed("clips", index), entry);
  if (!entry.is_object()) return;
  AnimationClip& clip = player.clips[index];
  ctx.read("name", clip.name);
  ctx.read("loop", clip.loop);
  ctx.read("length", clip.length);
  const json* tracks = ctx.take("tracks");
  const json* events = ctx.take("events");

  if (clip.name.empty()) ctx.error("name", "missing; expected the state name this clip plays as");
  // Looks only at earlier clips, so a repeated name is reported once per earlier match, on the
  // later clip: for "a", "b", "a" the error on clips[2] points at clips[0].
  for (std::size_t i = 0; i < index; ++i)
    if (!clip.name.empty() && player.clips[i].name == clip.name)
      ctx.error("name", shown(clip.name) + " is already the name of clips[" + std::to_string(i) + "]");
  if (!std::isfinite(clip.length) || clip.length < 0) ctx.error("length", "expected seconds, 0 or more");

  if (tracks) {
    if (!tracks->is_array()) ctx.error("tracks", "expected a list of tracks");
    else {
      clip.tracks.resize(tracks->size());
      for (std::size_t i = 0; i < tracks->size(); ++i) readTrack(ctx, i, (*tracks)[i], clip.tracks[i]);
    }
  }
  if (events) {
    if (!events->is_array()) ctx.error("events", "expected a list of events");
    else {
      // Sized before the loop because readEvent writes into its slot by index.
      clip.events.resize(events->size());
      for (std::size_t i = 0; i < events->size(); ++i) readEvent(ctx, i, (*events)[i], player, index);
      // Unlike keys, events may share a time: 1, 1, 2 is fine, while 1, 3, 2 is reported at
      // events[2].
      for (std::size_t i = 1; i < clip.events.size(); ++i)
        if (clip.events[i].time < clip.events[i - 1].time)
          ctx.error(indexed("events", i), "times must not fall from event to event");
    }
  }
  ctx.finish();

  // A length of 0 is taken from the last key or event, so nothing can lie beyond it. With length
  // 2, a key at 2 passes and one at 2.5 does not. Key times rise, so a track's last key is enough
  // to test; events are tested one by one because a wrong order is reported but does not stop the
  // reading.
  if (clip.length > 0) {
    for (std::size_t t = 0; t < clip.tracks.size(); ++t)
      if (!clip.tracks[t].keys.empty() && clip.tracks[t].keys.back().time > clip.length)
        ctx.error(indexed("tracks", t), "has keys after the clip's length");
    for (std::size_t i = 0; i < clip.events.size(); ++i)
      if (clip.events[i].time > clip.length) ctx.error(indexed("events", i), "comes after the clip's length");
  }
}

}  // namespace

void registerAnimationPlayerReader() {
  registerComponentReader("AnimationPlayer", [](ReadContext& ctx) -> std::unique_ptr<Component> {
    auto player = std::make_unique<AnimationPlayer>();
    ctx.read("defaultState", player->defaultState);
    if (const json* clips = ctx.take("clips")) {
      if (!clips->is_array()) {
        ctx.error("clips", "expected a list of clips");
      } else {
        // Sized once: the loader's reference bindings keep pointers into these clips.
        player->clips.resize(clips->size());
        for (std::size_t i = 0; i < clips->size(); ++i) readClip(ctx, i, (*clips)[i], *player);
      }
    }
    // Checked once the clips are read, as it needs their names. An empty name is valid and means
    // the first clip.
    if (!player->defaultState.empty()) {
      bool found = false;
      for (const AnimationClip& c : player->clips) found |= c.name == player->defaultState;
      if (!found) ctx.error("defaultState", "no clip is named " + shown(player->defaultState));
    }
    // Has to follow the clips, whose track and event counts decide how much room is needed.
    player->reserveBindings();  // at load, not when it first plays (perhaps mid-scene)
    return player;
  });
  // Event targets are object references, so they are passed through the remap one by one. Tracks
  // need nothing here, as they hold only paths relative to the player's object.
  registerReferenceRemapper("AnimationPlayer", [](Component& c, const RefRemap& remap) {
    for (AnimationClip& clip : static_cast<AnimationPlayer&>(c).clips)
      for (AnimationEvent& e : clip.events) remap.apply(e.targetRef);
  });
}

}  // namespace ll::detail
