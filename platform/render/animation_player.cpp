#include "platform/render/animation_player.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/loop/staged_live_set.h"
#include "platform/log/log.h"
#include "platform/loop/world.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace {


// A step longer than this many passes of a looping clip fires the events of these passes only.
constexpr int kMaxPassesPerStep = 8;

struct PropertyName {
  AnimProperty property;
  std::string_view name;
};
constexpr std::array<PropertyName, 14> kPropertyNames{{
    {AnimProperty::PositionX, "position.x"}, {AnimProperty::PositionY, "position.y"},
    {AnimProperty::PositionZ, "position.z"}, {AnimProperty::RotationX, "rotation.x"},
    {AnimProperty::RotationY, "rotation.y"}, {AnimProperty::RotationZ, "rotation.z"},
    {AnimProperty::ScaleX, "scale.x"},       {AnimProperty::ScaleY, "scale.y"},
    {AnimProperty::ScaleZ, "scale.z"},       {AnimProperty::ColorR, "color.r"},
    {AnimProperty::ColorG, "color.g"},       {AnimProperty::ColorB, "color.b"},
    {AnimProperty::ColorA, "color.a"},       {AnimProperty::Active, "active"},
}};

void advanceAll(detail::LiveSet<AnimationPlayer>& members, float dt) {
  members.forEach([dt](AnimationPlayer& p) { p.advance(dt); });
}

// Never freed: players on objects that outlive static destruction (the engine's own scene)
// may still leave the set from their destructors.
detail::StagedLiveSet<AnimationPlayer>& livePlayers() {
  static auto* set = new detail::StagedLiveSet<AnimationPlayer>(FrameStage::Animate, advanceAll);
  return *set;
}

// Linear between the keys around t; the active flag steps (the last key at or before t).
float sample(const AnimationTrack& track, float t) {
  const auto& k = track.keys;
  if (k.empty()) return 0;
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  auto hi = std::upper_bound(k.begin(), k.end(), t, [](float v, const AnimationKey& key) { return v < key.time; });
  auto lo = hi - 1;
  if (track.property == AnimProperty::Active) return lo->value;
  const float span = hi->time - lo->time;
  if (span <= 0) return hi->value;
  return lerp(lo->value, hi->value, (t - lo->time) / span);
}

Color* colorOf(GameObject& o) {
  if (auto* s = o.get<Sprite>()) return &s->color;
  if (auto* i = o.get<Image>()) return &i->color;
  if (auto* t = o.get<Text>()) return &t->color;
  return nullptr;
}

void apply(GameObject& o, AnimProperty p, float v) {
  const int idx = static_cast<int>(p);
  if (p <= AnimProperty::PositionZ) {
    Vec3 pos = o.localPosition();
    pos[idx - static_cast<int>(AnimProperty::PositionX)] = v;
    o.setLocalPosition(pos);
  } else if (p <= AnimProperty::RotationZ) {
    Vec3 rot = o.localRotation();
    rot[idx - static_cast<int>(AnimProperty::RotationX)] = v;
    o.setLocalRotation(rot);
  } else if (p <= AnimProperty::ScaleZ) {
    Vec3 s = o.localScale();
    s[idx - static_cast<int>(AnimProperty::ScaleX)] = v;
    o.setLocalScale(s);
  } else if (p <= AnimProperty::ColorA) {
    Color* c = colorOf(o);
    if (!c) return;
    switch (p) {
      case AnimProperty::ColorR: c->r = v; break;
      case AnimProperty::ColorG: c->g = v; break;
      case AnimProperty::ColorB: c->b = v; break;
      default: c->a = v; break;
    }
  } else {
    o.setActive(v != 0);
  }
}

}  // namespace

std::optional<AnimProperty> animPropertyFromName(std::string_view name) {
  for (const PropertyName& p : kPropertyNames)
    if (p.name == name) return p.property;
  return std::nullopt;
}

std::string_view animPropertyName(AnimProperty p) {
  for (const PropertyName& n : kPropertyNames)
    if (n.property == p) return n.name;
  return "?";
}

float AnimationClip::duration() const {
  if (length > 0) return length;
  float end = 0;
  for (const AnimationTrack& t : tracks)
    if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
  for (const AnimationEvent& e : events) end = std::max(end, e.time);
  return end;
}

AnimationPlayer::AnimationPlayer(const AnimationPlayer& other)
    : ComponentOf<AnimationPlayer>(other), clips(other.clips), defaultState(other.defaultState) {
  reserveBindings();
}

AnimationPlayer::~AnimationPlayer() { livePlayers().setMember(*this, false); }

std::size_t AnimationPlayer::liveCount() { return livePlayers().size(); }

void AnimationPlayer::onActiveChanged(bool on) { livePlayers().setMember(*this, on); }

const AnimationClip* AnimationPlayer::clip() const {
  return current_ >= 0 && static_cast<std::size_t>(current_) < clips.size() ? &clips[current_] : nullptr;
}

std::string_view AnimationPlayer::currentState() const {
  const AnimationClip* c = clip();
  return c ? std::string_view(c->name) : std::string_view{};
}

bool AnimationPlayer::play(std::string_view state) {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == state) {
      startClip(static_cast<int>(i));
      return true;
    }
  log::warning("animation player on \"" + (ownerPtr() ? object().name() : std::string("?")) + "\" has no state \"" +
               std::string(state) + "\"");
  return false;
}

void AnimationPlayer::startClip(int index) {
  current_ = index;
  time_ = 0;
  playing_ = true;
  atPassStart_ = true;
  ++playSerial_;
  const AnimationClip& c = clips[index];
  // Room for the largest clip at the first start (if not made before), so changing clips
  // later allocates nothing.
  if (trackBindings_.capacity() < c.tracks.size() || eventBindings_.capacity() < c.events.size()) reserveBindings();
  trackBindings_.assign(c.tracks.size(), Binding{});
  eventBindings_.assign(c.events.size(), Binding{});
}

void AnimationPlayer::reserveBindings() {
  std::size_t tracks = 0, events = 0;
  for (const AnimationClip& c : clips) {
    tracks = std::max(tracks, c.tracks.size());
    events = std::max(events, c.events.size());
  }
  trackBindings_.reserve(tracks);
  eventBindings_.reserve(events);
}

GameObject* AnimationPlayer::resolve(const std::string& path, Binding& b, bool absoluteAllowed) {
  if (GameObject* o = b.target.get()) return o;
  if (b.resolved && !b.target.handle()) return nullptr;  // looked up before and not there
  b.resolved = true;
  GameObject* found = nullptr;
  if (path.empty()) found = &object();
  else if (absoluteAllowed && path.front() == '/') found = world::find(std::string_view(path).substr(1));
  else found = object().find(path);
  b.target = found;
  if (!found && !b.warned) {
    b.warned = true;
    log::warning("animation player on \"" + object().name() + "\": no object \"" + path + "\"");
  }
  return found;
}

void AnimationPlayer::pose(const AnimationClip& c, float t) {
  if (trackBindings_.size() != c.tracks.size()) trackBindings_.assign(c.tracks.size(), Binding{});
  for (std::size_t i = 0; i < c.tracks.size(); ++i) {
    const AnimationTrack& track = c.tracks[i];
    if (track.keys.empty()) continue;
    if (GameObject* target = resolve(track.path, trackBindings_[i], false)) apply(*target, track.property, sample(track, t));
  }
}

void AnimationPlayer::fire(const AnimationEvent& e, Binding& b) {
  GameObject* target = e.targetRef.handle() ? e.targetRef.get() : resolve(e.target, b, true);
  if (!target) return;  // a bound target that is gone: the event has nobody to tell
  if (e.routine && !target->activeInHierarchy()) {
    if (!b.warned) {
      b.warned = true;
      log::warning("animation event cannot start routine \"" + e.action + "\" on inactive \"" + target->name() + "\"");
    }
    return;
  }
  bool handled = false;
  // Only the scripts there now: an action that adds components does not reach the new ones.
  const std::size_t n = target->components().size();
  for (std::size_t i = 0; i < n && i < target->components().size(); ++i) {
    auto* script = dynamic_cast<Behaviour*>(target->components()[i].get());
    if (!script || script->destroyed()) continue;
    if (!e.script.empty() && script->typeName() != e.script) continue;
    handled |= e.routine ? script->startRoutine(std::string_view(e.action)) : script->invokeAction(e.action);
  }
  if (!handled && !b.warned) {
    b.warned = true;
    log::warning("animation event: no script on \"" + target->name() + "\" has " + (e.routine ? "routine" : "action") +
                 " \"" + e.action + "\"");
  }
}

bool AnimationPlayer::fireEvents(const AnimationClip& c, float from, float to, bool fromIncluded) {
  if (eventBindings_.size() != c.events.size()) eventBindings_.assign(c.events.size(), Binding{});
  const std::uint32_t serial = playSerial_;
  for (std::size_t i = 0; i < c.events.size(); ++i) {
    const float t = c.events[i].time;
    if ((fromIncluded ? t < from : t <= from) || t > to) continue;
    fire(c.events[i], eventBindings_[i]);
    // A play() or a switch-off from the event ends this step.
    if (serial != playSerial_ || !livePlayers().contains(*this)) return false;
  }
  return true;
}

void AnimationPlayer::advance(float dt) {
  // The first step of a player that nobody told what to play starts its default state. Taken
  // here rather than on activation, so clips added after the component still count.
  if (current_ < 0 && !defaultTried_ && !clips.empty()) {
    defaultTried_ = true;
    if (defaultState.empty()) startClip(0);
    else play(defaultState);
  }
  const AnimationClip* c = clip();
  if (!c || !playing_) return;
  const float len = c->duration();
  const bool fromIncluded = atPassStart_;
  atPassStart_ = false;

  if (len <= 0) {  // a still pose: its events fire once
    pose(*c, 0);
    if (!c->loop) playing_ = false;
    if (fromIncluded) fireEvents(*c, 0, 0, true);
    return;
  }

  const float from = time_;
  const float to = from + std::max(dt, 0.0f);
  if (!c->loop || to < len) {
    if (to >= len) {
      time_ = len;
      playing_ = false;  // lands on the last key and holds it
    } else {
      time_ = to;
    }
    pose(*c, time_);
    fireEvents(*c, from, time_, fromIncluded);
    return;
  }

  // A looping clip passes its end: finish this pass, then any whole passes, then the new one.
  time_ = std::fmod(to, len);
  // Counted in double and capped before it becomes an int: a clip of a few nanoseconds passes
  // its end more times in one step than an int holds.
  const double passCount = std::round((to - time_) / len);
  const int passes = passCount < kMaxPassesPerStep + 1.0 ? static_cast<int>(passCount) : kMaxPassesPerStep + 1;
  pose(*c, time_);
  if (!fireEvents(*c, from, len, fromIncluded)) return;
  const int whole = std::min(passes - 1, kMaxPassesPerStep);
  for (int i = 0; i < whole; ++i)
    if (!fireEvents(*c, 0, len, true)) return;
  fireEvents(*c, 0, time_, true);
}

}  // namespace ll
