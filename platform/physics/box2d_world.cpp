#include "platform/physics/box2d_world.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/live_set.h"
#include "platform/base/warm_list.h"
#include "platform/log/log.h"
#include "platform/loop/run_state.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_edits.h"

namespace ll {

namespace {

// Solver passes per step: Box2D's recommended values.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Surface of every collider: the default friction of common 2D engines, no bounce.
constexpr float kFriction = 0.4f;
// Smallest half side of a box and smallest mass, so degenerate settings stay solvable.
constexpr float kMinHalfExtent = 0.005f;  // m
constexpr float kMinMass = 1e-4f;         // kg
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
// Box2D asserts on shapes whose corners a float cannot tell apart and on placements that are not
// finite; these keep what it is handed well inside what a float resolves.
constexpr float kMaxBodyCoordinate = 100'000;  // m, a body's position on each axis
constexpr float kMaxShapeCentre = 10'000;      // m, a box's centre from its body on each axis
constexpr float kMaxHalfExtent = 100'000;      // m

std::uint64_t keyOf(Handle h) { return (std::uint64_t{h.index} << 32) | h.generation; }

b2BodyType toBox2d(BodyType t) {
  switch (t) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
  }
  return b2_staticBody;
}

// A collider's box in its body's frame.
struct BoxShape {
  float hx = 0, hy = 0, cx = 0, cy = 0, angle = 0;  // half sides, centre, radians
  bool sensor = false;
  friend bool operator==(const BoxShape&, const BoxShape&) = default;
};

bool within(float v, float limit) { return std::fabs(v) <= limit; }  // false for NaN

bool solvable(const BoxShape& s) {
  return within(s.hx, kMaxHalfExtent) && within(s.hy, kMaxHalfExtent) && within(s.cx, kMaxShapeCentre) &&
         within(s.cy, kMaxShapeCentre) && std::isfinite(s.angle);
}

// Settings scripts may change at run time, made safe for Box2D's checks.
float damping(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
float gravityScaleOf(float v) { return std::isfinite(v) ? v : 1.0f; }
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool placeable(const WorldTransform& w) {
  return within(w.position.x, kMaxBodyCoordinate) && within(w.position.y, kMaxBodyCoordinate) &&
         std::isfinite(w.rotation.z);
}

// The collider's box in the frame of its body, with cw its object's world transform and bw the
// body's.
BoxShape shapeIn(const BoxCollider& c, const WorldTransform& cw, const WorldTransform& bw) {
  const Vec3 centre = cw.apply({c.offset.x, c.offset.y, 0});
  const float a = -bw.rotation.z * kDegToRad;
  // An unturned body (most are) needs no calls: cos 0 is 1, sin of a zero that zero.
  const float cosA = a == 0 ? 1.0f : std::cos(a), sinA = a == 0 ? a : std::sin(a);
  const float dx = centre.x - bw.position.x, dy = centre.y - bw.position.y;
  BoxShape s;
  s.cx = cosA * dx - sinA * dy;
  s.cy = sinA * dx + cosA * dy;
  s.angle = (cw.rotation.z - bw.rotation.z) * kDegToRad;
  s.hx = std::max(std::fabs(c.size.x * cw.scale.x) * 0.5f, kMinHalfExtent);
  s.hy = std::max(std::fabs(c.size.y * cw.scale.y) * 0.5f, kMinHalfExtent);
  s.sensor = c.isTrigger;
  return s;
}

// Exact overlap of two fixtures' boxes, touching included (Box2D's skin left out).
bool overlaps(const b2Fixture& a, const b2Fixture& b) {
  b2DistanceInput in;
  in.proxyA.Set(a.GetShape(), 0);
  in.proxyB.Set(b.GetShape(), 0);
  in.transformA = a.GetBody()->GetTransform();
  in.transformB = b.GetBody()->GetTransform();
  in.useRadii = false;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  return out.distance < 10.0f * b2_epsilon;
}

struct FixtureCollector final : b2QueryCallback {
  std::vector<std::size_t>* found = nullptr;
  bool ReportFixture(b2Fixture* f) override {
    if (const std::uintptr_t p = f->GetUserData().pointer) found->push_back(p - 1);
    return true;
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  struct Body {
    b2Body* body = nullptr;
    ObjectRef object;
    Ref<RigidBody> rb;  // empty for the static body of a collider without one
    Vec2 pos;           // the object's placement as last given to or taken from Box2D
    float angleDeg = 0;
    float massGiven = -1;
    bool shapesChanged = true;
    bool seen = false;
  };
  struct Fixture {
    b2Fixture* fixture = nullptr;
    std::uint64_t bodyKey = 0;
    BoxShape shape;
    bool seen = false;
  };
  // A collider taking part in this step, in the order the colliders came on, with what a step
  // reads of it while the kept picture holds (below).
  struct LiveCollider {
    Ref<BoxCollider> collider;
    b2Fixture* fixture = nullptr;
    bool sensor = false;
    bool moving = false;  // on a dynamic or kinematic body
    BoxCollider* box = nullptr;
    RigidBody* rb = nullptr;     // its owning body, or null for its own static one
    Fixture* entry = nullptr;    // its entry in `fixtures`
    std::uint32_t slot = 0;      // its body's in `pool`
    bool onBodyObject = false;   // on the body's own object (so one world transform serves both)
    BoxShape shape;              // as its fixture has it
    BoxShape now;                // this step's, while the kept picture is checked
  };
  // A collider left out for a box or placement Box2D cannot take, with its body's object.
  struct Skipped {
    BoxCollider* box;
    GameObject* bodyObject;
  };
  // A Box2D body in the order of `bodies`, with its object and rigid body.
  struct KeptBody {
    std::uint32_t slot;
    GameObject* object;
    RigidBody* rb;  // null for a collider's static body
  };
  struct Contact {
    Ref<BoxCollider> a, b;
    std::uint64_t ka = 0, kb = 0;  // ka < kb
  };
  struct Event {
    bool enter = false;
    Ref<BoxCollider> a, b;
  };

  explicit Impl(Vec2 g) : world(b2Vec2(g.x, g.y)) { world.SetAllowSleeping(false); }

  b2World world;
  // The bodies by key, each in its slot of `pool` (one array: a step reads them in a row).
  std::unordered_map<std::uint64_t, std::uint32_t> bodies;
  std::vector<Body> pool;
  std::vector<std::uint32_t> freeSlots;
  std::unordered_map<std::uint64_t, Fixture> fixtures;
  std::vector<Ref<RigidBody>> live;  // rigid bodies that went live, in that order
  std::unordered_set<std::uint64_t> liveKeys;
  std::vector<LiveCollider> colliders;
  std::vector<Contact> contacts;  // ongoing, in the order they began
  std::vector<Event> events;
  std::unordered_set<std::uint64_t> warned;
  std::vector<std::size_t> scratch;
  // Lists of the contact pass and the delivery, kept between steps so a step allocates nothing.
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;
  std::vector<Contact> nowScratch, keptScratch;
  std::vector<PairKey> nowKeys, oldKeys;  // sorted
  std::vector<Event> delivering;
  // Each live rigid body's slot in `pool` (-1 while it has no Box2D body), as of the last sync.
  std::vector<std::int64_t> liveSlots;
  std::uint64_t liveChanges = 0;  // moves when `live` gains or loses a body

  // The kept picture: what the last full sync found, good while no scene was edited, no collider
  // came on or went off and no rigid body went live or left since. While it holds, a step that
  // finds every collider's box as its fixture has it and every body within reach makes the same
  // Box2D calls as a full sync, from these arrays alone: no hash map, no handle, no walk up the
  // tree for owners or activity.
  bool kept = false;
  std::uint64_t keptEdits = 0, keptColliderChanges = 0, keptLiveChanges = 0;
  std::vector<KeptBody> keptBodies;      // in the order of `bodies`
  std::vector<Skipped> skipped;          // colliders the last full sync left out
  std::vector<WorldTransform> bodyWorld;  // per slot of `pool`, this step's
  detail::WarmList warm;                  // what a step reads of them: objects, components, Box2D's

  void pruneLive() {
    std::size_t w = 0;
    for (std::size_t i = 0; i < live.size(); ++i) {
      RigidBody* rb = live[i].get();
      if (rb && rb->isActiveAndEnabled()) live[w++] = live[i];
      else liveKeys.erase(keyOf(live[i].handle()));
    }
    if (w != live.size()) ++liveChanges;
    live.resize(w);
  }

  void destroyBody(std::unordered_map<std::uint64_t, std::uint32_t>::iterator it) {
    for (auto f = fixtures.begin(); f != fixtures.end();)
      f = f->second.bodyKey == it->first ? fixtures.erase(f) : std::next(f);
    world.DestroyBody(pool[it->second].body);
    pool[it->second] = Body{};
    freeSlots.push_back(it->second);
    bodies.erase(it);
  }

  void clearAll() {
    for (auto& [k, slot] : bodies) world.DestroyBody(pool[slot].body);
    bodies.clear();
    pool.clear();
    freeSlots.clear();
    fixtures.clear();
    colliders.clear();
    kept = false;
  }

  // The slot of the key's body, made if it has none. A new body may move the pool: take
  // references into it only after the last call.
  std::uint32_t bodyFor(std::uint64_t key, GameObject& obj, RigidBody* rb) {
    auto it = bodies.find(key);
    if (it == bodies.end()) {
      const WorldTransform w = obj.world();
      b2BodyDef def;
      def.type = rb ? toBox2d(rb->bodyType) : b2_staticBody;
      def.position.Set(w.position.x, w.position.y);
      def.angle = w.rotation.z * kDegToRad;
      if (rb) {
        def.fixedRotation = rb->fixedRotation;
        def.linearDamping = damping(rb->linearDrag);
        def.angularDamping = damping(rb->angularDrag);
        def.gravityScale = gravityScaleOf(rb->gravityScale);
      }
      Body b;
      b.body = world.CreateBody(&def);
      b.object = ObjectRef(&obj);
      b.rb = Ref<RigidBody>(rb);
      b.pos = {w.position.x, w.position.y};
      b.angleDeg = w.rotation.z;
      std::uint32_t slot;
      if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
        pool[slot] = std::move(b);
      } else {
        slot = static_cast<std::uint32_t>(pool.size());
        pool.push_back(std::move(b));
      }
      it = bodies.emplace(key, slot).first;
    }
    pool[it->second].seen = true;
    return it->second;
  }

  // The live rigid bodies by object, for finding a collider's owner without looking at every
  // component of its object and parents.
  struct Owner {
    const GameObject* object;
    RigidBody* rb;
  };
  std::vector<Owner> owners;  // sorted by object

  void gatherOwners() {
    owners.clear();
    for (const Ref<RigidBody>& r : live)
      if (RigidBody* rb = r.get()) owners.push_back({&rb->object(), rb});
    std::sort(owners.begin(), owners.end(), [](const Owner& a, const Owner& b) {
      return std::less<const GameObject*>{}(a.object, b.object);
    });
    // An object with two live bodies: the first among its components owns its colliders.
    std::size_t w = 0;
    for (std::size_t i = 0; i < owners.size(); ++i) {
      if (w > 0 && owners[w - 1].object == owners[i].object) {
        for (const auto& c : owners[i].object->components()) {
          if (c.get() == owners[w - 1].rb) break;
          if (c.get() == owners[i].rb) {
            owners[w - 1].rb = owners[i].rb;
            break;
          }
        }
        continue;
      }
      owners[w++] = owners[i];
    }
    owners.resize(w);
  }

  // The nearest active, enabled rigid body on the object or a parent.
  RigidBody* owningBody(const GameObject& o) const {
    if (owners.empty()) return nullptr;
    for (const GameObject* p = &o; p; p = p->parent()) {
      auto it = std::lower_bound(owners.begin(), owners.end(), p, [](const Owner& a, const GameObject* obj) {
        return std::less<const GameObject*>{}(a.object, obj);
      });
      if (it != owners.end() && it->object == p) return it->rb;
    }
    return nullptr;
  }

  void gatherColliders() {
    colliders.clear();
    skipped.clear();
    gatherOwners();
    BoxCollider::live().forEach([&](BoxCollider& collider) {
      BoxCollider* c = &collider;
      GameObject& o = c->object();
      if (!c->enabled() || c->destroyed() || !o.activeInHierarchy()) return;
      RigidBody* rb = owningBody(o);
      const std::uint64_t bodyKey = keyOf(rb ? rb->handle() : c->handle());
      GameObject& bodyObject = rb ? rb->object() : o;
      const WorldTransform bw = bodyObject.world();
      const BoxShape shape = shapeIn(*c, &bodyObject == &o ? bw : o.world(), bw);
      const std::uint64_t ck = keyOf(c->handle());
      if (!solvable(shape) || !placeable(bw)) {
        if (warned.insert(ck).second)
          log::warning("box collider on \"" + log::printable(o.name(), 60) +
                       "\" left out of physics: its size or placement is not finite or too far out to solve");
        skipped.push_back({c, &bodyObject});
        return;
      }
      const std::uint32_t slot = bodyFor(bodyKey, bodyObject, rb);
      Fixture& f = fixtures[ck];
      if (f.fixture && (f.bodyKey != bodyKey || !(f.shape == shape))) {
        if (auto old = bodies.find(f.bodyKey); old != bodies.end()) dropFixture(f, pool[old->second]);
        f.fixture = nullptr;
      }
      if (!f.fixture) makeFixture(f, pool[slot], bodyKey, shape);
      f.seen = true;
      f.fixture->GetUserData().pointer = colliders.size() + 1;
      const bool moving = rb && rb->bodyType != BodyType::Static;
      colliders.push_back({Ref<BoxCollider>(c), f.fixture, shape.sensor, moving, c, rb, &f, slot, &bodyObject == &o, shape});
    });
  }

  static void dropFixture(Fixture& f, Body& from) {
    from.body->DestroyFixture(f.fixture);
    from.shapesChanged = true;
    f.fixture = nullptr;
  }

  static void makeFixture(Fixture& f, Body& body, std::uint64_t bodyKey, const BoxShape& shape) {
    b2PolygonShape box;
    box.SetAsBox(shape.hx, shape.hy, b2Vec2(shape.cx, shape.cy), shape.angle);
    b2FixtureDef def;
    def.shape = &box;
    def.isSensor = shape.sensor;
    def.density = shape.sensor ? 0.0f : 1.0f;  // triggers add no mass
    def.friction = kFriction;
    f.fixture = body.body->CreateFixture(&def);
    f.bodyKey = bodyKey;
    f.shape = shape;
    body.shapesChanged = true;
  }

  void sync() {
    if (keptHolds()) {
      warm.warm();
      if (syncKept()) return;
    }
    for (auto& [k, slot] : bodies) pool[slot].seen = false;
    for (auto& [k, f] : fixtures) f.seen = false;
    // A body whose object went out of reach is dropped (and made again once it is back).
    for (const Ref<RigidBody>& r : live)
      if (placeable(r->object().world())) bodyFor(keyOf(r.handle()), r->object(), r.get());
    gatherColliders();
    // Leavers: fixtures of colliders gone or switched off, then bodies nobody needs.
    for (auto it = fixtures.begin(); it != fixtures.end();) {
      if (it->second.seen) {
        ++it;
        continue;
      }
      if (auto b = bodies.find(it->second.bodyKey); b != bodies.end()) {
        pool[b->second].body->DestroyFixture(it->second.fixture);
        pool[b->second].shapesChanged = true;
      }
      it = fixtures.erase(it);
    }
    for (auto it = bodies.begin(); it != bodies.end();) {
      auto next = std::next(it);
      if (!pool[it->second].seen) destroyBody(it);
      it = next;
    }
    // Settings and placements the scene changed since the last step.
    for (auto& [k, slot] : bodies) {
      Body& b = pool[slot];
      if (GameObject* o = b.object.get()) update(b, b.rb.get(), o->world());
    }
    keep();
  }

  // A body's settings and placement as the scene has them now, w being its object's world
  // transform.
  static void update(Body& b, RigidBody* rb, const WorldTransform& w) {
    if (rb) {
      const b2BodyType type = toBox2d(rb->bodyType);
      if (b.body->GetType() != type) {
        b.body->SetType(type);
        b.shapesChanged = true;
      }
      if (b.body->IsFixedRotation() != rb->fixedRotation) {
        b.body->SetFixedRotation(rb->fixedRotation);
        b.shapesChanged = true;
      }
      b.body->SetLinearDamping(damping(rb->linearDrag));
      b.body->SetAngularDamping(damping(rb->angularDrag));
      b.body->SetGravityScale(gravityScaleOf(rb->gravityScale));
      if (type == b2_dynamicBody && (b.shapesChanged || b.massGiven != rb->mass)) {
        giveMass(*b.body, rb->mass);
        b.massGiven = rb->mass;
      }
    }
    b.shapesChanged = false;
    if (w.position.x != b.pos.x || w.position.y != b.pos.y || w.rotation.z != b.angleDeg) {
      b.body->SetTransform(b2Vec2(w.position.x, w.position.y), w.rotation.z * kDegToRad);
      b.pos = {w.position.x, w.position.y};
      b.angleDeg = w.rotation.z;
    }
  }

  bool keptHolds() const {
    return kept && keptEdits == detail::sceneEdits() && keptColliderChanges == BoxCollider::live().changes() &&
           keptLiveChanges == liveChanges;
  }

  // After a full sync: the kept picture of what it found, and each live body's slot.
  void keep() {
    kept = true;
    keptEdits = detail::sceneEdits();
    keptColliderChanges = BoxCollider::live().changes();
    keptLiveChanges = liveChanges;
    keptBodies.clear();
    for (auto& [k, slot] : bodies) {
      const Body& b = pool[slot];
      GameObject* o = b.object.get();
      if (!o) kept = false;  // gone since (cannot happen without an edit; never trusted)
      keptBodies.push_back({slot, o, b.rb.get()});
    }
    bodyWorld.resize(pool.size());
    liveSlots.clear();
    for (const Ref<RigidBody>& r : live) {
      auto it = bodies.find(keyOf(r.handle()));
      liveSlots.push_back(it == bodies.end() ? -1 : static_cast<std::int64_t>(it->second));
    }
    warm.clear();
    auto addObject = [&](const GameObject* o) {
      for (; o; o = o->parent()) warm.add(o);
    };
    for (const KeptBody& k : keptBodies) {
      addObject(k.object);
      warm.add(k.rb);
      warm.add(pool[k.slot].body);
    }
    for (const LiveCollider& c : colliders) {
      warm.add(c.box);
      addObject(c.box->ownerPtr());
      warm.add(c.fixture);
      warm.add(&c.fixture->GetAABB(0));
    }
    warm.seal();
  }

  // A full sync's work from the kept picture, when the scene only moved: the same Box2D calls in
  // the same order. A box whose size or place on its body changed (a turned child's box moves by
  // a rounding step as its body moves) gets its fixture made again, as a full sync does it. False,
  // having changed nothing, when a full sync would add or drop something: a body gone out of
  // reach, a box Box2D cannot take, a left-out collider now fit.
  bool syncKept() {
    for (const KeptBody& k : keptBodies) {
      bodyWorld[k.slot] = k.object->world();
      if (!placeable(bodyWorld[k.slot])) return false;
    }
    bool remake = false;
    for (LiveCollider& c : colliders) {
      const WorldTransform& bw = bodyWorld[c.slot];
      c.now = shapeIn(*c.box, c.onBodyObject ? bw : c.box->object().world(), bw);
      if (!solvable(c.now)) return false;
      remake |= !(c.now == c.shape);
    }
    for (const Skipped& s : skipped) {
      const WorldTransform bw = s.bodyObject->world();
      const GameObject& o = s.box->object();
      if (solvable(shapeIn(*s.box, &o == s.bodyObject ? bw : o.world(), bw)) && placeable(bw)) return false;
    }
    for (std::size_t i = 0; remake && i < colliders.size(); ++i) {
      LiveCollider& c = colliders[i];
      if (c.now == c.shape) continue;
      Body& body = pool[c.slot];
      dropFixture(*c.entry, body);
      makeFixture(*c.entry, body, c.entry->bodyKey, c.now);
      c.entry->fixture->GetUserData().pointer = i + 1;
      c.fixture = c.entry->fixture;
      c.shape = c.now;
      c.sensor = c.now.sensor;
    }
    for (LiveCollider& c : colliders) c.moving = c.rb && c.rb->bodyType != BodyType::Static;
    for (const KeptBody& k : keptBodies) update(pool[k.slot], k.rb, bodyWorld[k.slot]);
    return true;
  }

  // Box2D's mass comes from the shapes' areas; scale it to the body's mass, keeping the
  // centre of mass where the shapes put it.
  static void giveMass(b2Body& body, float mass) {
    const float m = std::isfinite(mass) ? std::max(mass, kMinMass) : 1.0f;
    body.ResetMassData();
    b2MassData md;
    body.GetMassData(&md);
    bool solid = false;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) solid |= f->GetDensity() > 0;
    if (solid && md.mass > 0) {
      const float cc = b2Dot(md.center, md.center);
      const float aboutCentre = md.I - md.mass * cc;
      md.I = aboutCentre * (m / md.mass) + m * cc;
    } else {
      md.center.SetZero();
      md.I = m / 6.0f;  // a unit square's
    }
    md.mass = m;
    body.SetMassData(&md);
  }

  void applyInputs() {
    for (std::size_t i = 0; i < live.size(); ++i) {
      RigidBody& rb = *live[i];
      Vec2 force, impulse;
      bool velocitySet = false;
      PhysicsWorld::takeInputs(rb, force, impulse, velocitySet);
      if (liveSlots[i] < 0) continue;
      Body& b = pool[static_cast<std::size_t>(liveSlots[i])];
      if (velocitySet && finite(rb.velocity())) b.body->SetLinearVelocity(b2Vec2(rb.velocity().x, rb.velocity().y));
      if (b.body->GetType() != b2_dynamicBody) continue;
      if ((impulse.x != 0 || impulse.y != 0) && finite(impulse))
        b.body->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
      if ((force.x != 0 || force.y != 0) && finite(force)) b.body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    }
  }

  void writeBack() {
    for (std::size_t i = 0; i < live.size(); ++i) {
      if (liveSlots[i] < 0) continue;
      RigidBody& rb = *live[i];
      Body& b = pool[static_cast<std::size_t>(liveSlots[i])];
      GameObject* o = &rb.object();  // the body's object
      if (b.body->GetType() == b2_staticBody) {
        PhysicsWorld::storeVelocity(rb, {});
        continue;
      }
      const b2Vec2 p = b.body->GetPosition();
      o->setPosition({p.x, p.y, o->position().z});
      if (!rb.fixedRotation) {
        const Vec3 rot = o->rotation();
        o->setRotation({rot.x, rot.y, b.body->GetAngle() * kRadToDeg});
      }
      const WorldTransform w = o->world();
      b.pos = {w.position.x, w.position.y};
      b.angleDeg = w.rotation.z;
      const b2Vec2 v = b.body->GetLinearVelocity();
      PhysicsWorld::storeVelocity(rb, {v.x, v.y});
    }
  }

  // Compares this step's overlapping pairs with the last step's and queues the changes. Only
  // colliders on moving bodies look for partners: a pair needs one, so two colliders that both
  // stand still (the scenery's triggers, however many overlap) are never looked at.
  void findContacts() {
    std::vector<Contact>& now = nowScratch;
    now.clear();
    FixtureCollector collect;
    collect.found = &scratch;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      const LiveCollider& a = colliders[i];
      if (!a.moving) continue;
      scratch.clear();
      world.QueryAABB(&collect, a.fixture->GetAABB(0));
      std::sort(scratch.begin(), scratch.end());
      for (std::size_t j : scratch) {
        if (j == i || j >= colliders.size()) continue;
        const LiveCollider& b = colliders[j];
        if (!a.sensor && !b.sensor) continue;
        if (b.moving && j < i) continue;  // found from b's side already
        if (a.fixture->GetBody() == b.fixture->GetBody()) continue;
        if (!overlaps(*a.fixture, *b.fixture)) continue;
        std::uint64_t ka = keyOf(a.collider.handle()), kb = keyOf(b.collider.handle());
        if (ka > kb) std::swap(ka, kb);
        now.push_back({a.collider, b.collider, ka, kb});
      }
    }
    auto keysOf = [](const std::vector<Contact>& list, std::vector<PairKey>& keys) {
      keys.clear();
      for (const Contact& c : list) keys.push_back({c.ka, c.kb});
      std::sort(keys.begin(), keys.end());
    };
    auto has = [](const std::vector<PairKey>& keys, const Contact& c) {
      return std::binary_search(keys.begin(), keys.end(), PairKey{c.ka, c.kb});
    };
    keysOf(now, nowKeys);
    keysOf(contacts, oldKeys);
    for (const Contact& c : contacts)
      if (!has(nowKeys, c) && c.a && c.b) events.push_back({false, c.a, c.b});
    std::vector<Contact>& kept = keptScratch;
    kept.clear();
    for (const Contact& c : contacts)
      if (has(nowKeys, c)) kept.push_back(c);
    for (const Contact& c : now)
      if (!has(oldKeys, c)) {
        events.push_back({true, c.a, c.b});
        kept.push_back(c);
      }
    contacts.swap(kept);  // the old list's room becomes the next pass's
  }

  // Every contact ends (no moving body is left): exits for the pairs that still exist.
  void endAll() {
    for (const Contact& c : contacts)
      if (c.a && c.b) events.push_back({false, c.a, c.b});
    contacts.clear();
  }

  static void tell(GameObject& o, const Ref<BoxCollider>& other, bool enter) {
    // The object's scripts, taken before any is called; held in place for the usual few, so
    // a trigger firing allocates nothing.
    constexpr std::size_t kFew = 16;
    Ref<Behaviour> few[kFew];
    std::size_t count = 0;
    std::vector<Ref<Behaviour>> more;
    for (auto& c : o.components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        if (count < kFew) few[count++] = Ref<Behaviour>(b);
        else more.push_back(Ref<Behaviour>(b));
      }
    auto call = [&](const Ref<Behaviour>& s) {
      Behaviour* b = s.get();
      BoxCollider* partner = other.get();
      if (!b || !partner || !b->isActiveAndEnabled()) return;
      if (enter) b->onTriggerEnter(*partner);
      else b->onTriggerExit(*partner);
    };
    for (std::size_t i = 0; i < count; ++i) call(few[i]);
    for (const Ref<Behaviour>& s : more) call(s);
  }

  void deliver() {
    // Callbacks may lead to more contacts only at the next step, so the list is fixed here.
    std::vector<Event>& list = delivering;
    list.clear();
    list.swap(events);
    for (const Event& e : list) {
      if (BoxCollider* a = e.a.get()) tell(a->object(), e.b, e.enter);
      if (BoxCollider* b = e.b.get()) tell(b->object(), e.a, e.enter);
    }
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(kDefaultGravity)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vec2 g) {
  gravity_ = g;
  impl_->world.SetGravity(b2Vec2(g.x, g.y));
}

void PhysicsWorld::takeInputs(RigidBody& rb, Vec2& force, Vec2& impulse, bool& velocitySet) {
  force = rb.force_;
  impulse = rb.impulse_;
  velocitySet = rb.velocitySet_;
  rb.force_ = {};
  rb.impulse_ = {};
  rb.velocitySet_ = false;
}

void PhysicsWorld::storeVelocity(RigidBody& rb, Vec2 v) { rb.velocity_ = v; }

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  w.pruneLive();
  if (w.live.empty()) {
    // No moving body is left to make a contact: end the open ones and let the world rest.
    w.endAll();
    if (!w.bodies.empty()) w.clearAll();
  } else {
    w.sync();
    w.applyInputs();
    w.world.Step(dt, kVelocityIterations, kPositionIterations);
    w.writeBack();
    w.findContacts();
  }
  w.deliver();
}

void PhysicsWorld::install() {
  if (installed_) return;
  installed_ = true;
  world::addStage(FrameStage::FixedStep, [this](float dt) { step(dt); });
}

void PhysicsWorld::bodyWentLive(RigidBody& body) {
  install();
  if (impl_->liveKeys.insert(keyOf(body.handle())).second) {
    impl_->live.push_back(Ref<RigidBody>(&body));
    ++impl_->liveChanges;
  }
}

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::contactCount() const { return impl_->contacts.size(); }

PhysicsWorld& physicsWorld() {
  static PhysicsWorld w;
  return w;
}

void installPhysics() { physicsWorld().install(); }

namespace {
// Linking this file in is what gives rigid bodies their world.
const bool kHooked = [] {
  detail::setBodyWentLiveHook([](RigidBody& rb) { physicsWorld().bodyWentLive(rb); });
  return true;
}();
const bool kGravityReset = registerRunStateReset([] { physicsWorld().setGravity(PhysicsWorld::kDefaultGravity); });
}  // namespace

}  // namespace ll
