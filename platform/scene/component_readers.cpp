/*
 * Turns a component's JSON fields into typed values and keeps the tables that map a type name to
 * its reader and reference fixer. A reader asks a ReadContext for fields by name: take() notes the
 * name, a converter checks the value, and a bad value is recorded as an error while reading goes
 * on. References to objects are queued in the shared LoadState and bound later. finish() has to
 * come last, since it reports the fields whose names were not noted. For copied subtrees,
 * remapCopiedReferences pairs old handles with new ones, then has the references rewritten.
 */
#include "platform/scene/component_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/scene/asset_catalog.h"
#include "platform/scene/scene_file_detail.h"
#include "platform/scene/script_registry.h"


namespace ll {

using nlohmann::json;

namespace detail {
void registerCoreComponentReaders();  // component_readers_core.cpp
}

namespace {

// Tables keyed by scene-file type name. std::less<> lets them be searched with a string_view,
// without building a std::string for each lookup.
struct Registries {
  std::map<std::string, ComponentReader, std::less<>> readers;
  std::map<std::string, ReferenceRemapper, std::less<>> remappers;
  std::set<std::string, std::less<>> onePerObject;
};

Registries& registries() {
  static Registries r;
  // The core readers go in first, so a module (registered by setUpEngine, platform/host/set_up.h)
  // may replace one; the flag (not a guarded static) lets the core registration call back in here.
  static bool coreDone = false;
  if (!coreDone) {
    // Set before the call: a registration that comes back through here must find the flag up, or
    // it would start the core registration again without end.
    coreDone = true;
    detail::registerCoreComponentReaders();
  }
  return r;
}

std::string got(const json& v) { return std::string(", got ") + v.type_name(); }

// A JSON number that stays finite as a float; larger ones would turn into infinity.
bool readNumber(const json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Written as a negated <= so that NaN, which fails every comparison, is refused along with
  // numbers beyond the float range.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(d);
  return true;
}

// A number, or a list holding one, too large for a float: said so rather than "got number".
bool tooLargeForFloat(const json& v) {
  // Looks one level deep: a number itself, or numbers directly inside a list. Lists within lists
  // are not searched.
  if (v.is_number()) {
    float ignored = 0;
    return !readNumber(v, ignored);
  }
  if (!v.is_array()) return false;
  for (const json& e : v)
    if (e.is_number() && tooLargeForFloat(e)) return true;
  return false;
}

std::string gotNumberOr(const json& v) {
  return tooLargeForFloat(v) ? ", got a number too large for a float (beyond 3.4e38)" : got(v);
}

// Formats a limit or value for messages with up to six significant digits, so 0.1f reads "0.1"
// rather than its longer double expansion. The longest such text fits easily in 32 characters.
std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

bool readInt(const json& v, int& out) {
  // Unsigned values are tested first because the library counts them as integers too, and one
  // above the int64 range would wrap when fetched as signed. 3000000000 is refused here, being
  // above 2147483647. A number written as 1.0 is a floating one and fails both branches.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (!v.is_number_integer()) return false;
  const auto i = v.get<std::int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(i);
  return true;
}

// Needs room for maxN floats in out. Entries before a bad one have already been written when this
// returns false, so callers pass a scratch array and copy it on success. Entries past the list's
// length keep what the caller put there, which is how defaults are supplied.
bool readVec(const json& v, std::size_t minN, std::size_t maxN, float* out) {
  if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!readNumber(v[i], out[i])) return false;
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool readColor(const json& v, Color& out) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Seven characters are #RRGGBB and nine are #RRGGBBAA. The odd length also guarantees that s[i
    // + 2] below stays inside the string.
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    float ch[4] = {1, 1, 1, 1};
    // Takes two digits per channel: "#FF8000" gives 255, 128 and 0, so 1, about 0.502 and 0, and
    // alpha keeps its initial 1.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) return false;
      ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  float ch[4] = {1, 1, 1, 1};
  if (!readVec(v, 3, 4, ch)) return false;
  // Alpha is checked as well; when the list has three numbers it is the initial 1 and passes.
  for (float c : ch)
    if (c < 0 || c > 1) return false;
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

// All or nothing: the list replaces out when every entry converts, otherwise out stays untouched.
// The loop does not stop at a bad entry, so one load reports all of them, each under its index
// such as "points[2]". An empty JSON list is valid and empties out; a null v means the field is
// absent.
template <class T, class One>
void readList(ReadContext& ctx, std::string_view field, const json* v, std::vector<T>& out, const char* what, One one) {
  if (!v) return;
  if (!v->is_array()) {
    ctx.error(field, std::string("expected a list of ") + what + got(*v));
    return;
  }
  std::vector<T> list;
  bool ok = true;
  for (std::size_t i = 0; i < v->size(); ++i) {
    // A separate T rather than a slot of the vector, because the elements of a vector<bool> cannot
    // be bound to a bool&.
    T item{};
    if (!one((*v)[i], item)) {
      ctx.error(std::string(field) + "[" + std::to_string(i) + "]", std::string("expected ") + what + gotNumberOr((*v)[i]));
      ok = false;
    }
    list.push_back(item);
  }
  if (ok) out = std::move(list);
}

}  // namespace

std::string shown(std::string_view value) { return "\"" + log::printable(value, 60) + "\""; }

// ReadContext ----------------------------------------------------------------------------

ReadContext::ReadContext(detail::LoadState& state, detail::ObjectDef& owner, std::string label, const json& object)
    : state_(&state), owner_(&owner), label_(std::move(label)), object_(&object) {}

// Lives here so that the reference template in the header can test for null with just the forward
// declaration of json.
bool ReadContext::isNull(const json& v) { return v.is_null(); }

const AssetCatalog* ReadContext::assets() const { return state_->assets; }

// With label "Sprite" and field "size" the result ends in "Sprite.size"; with an empty label it
// ends in "size" alone.
std::string ReadContext::fieldLabel(std::string_view field) const {
  return owner_->file + ": " + owner_->path + ": " + (label_.empty() ? "" : label_ + ".") + std::string(field);
}

void ReadContext::error(std::string_view field, std::string_view what) {
  state_->error(fieldLabel(field) + ": " + std::string(what));
}

// The totals sit in the load state under the text of what, so every context of the load adds to
// the same count, and callers must spell what alike to share one.
bool ReadContext::spend(std::string_view field, std::string_view what, std::size_t amount, std::size_t limit) {
  auto it = state_->spent.find(what);
  if (it == state_->spent.end()) it = state_->spent.emplace(std::string(what), 0).first;
  // Remembers whether the total was within the limit before this amount, so that just the crossing
  // is reported. With a limit of 1000, two amounts of 600 give 1200 and an error on the second; a
  // third returns false silently.
  const bool wasWithin = it->second <= limit;
  it->second += amount;
  if (it->second <= limit) return true;
  if (wasWithin)
    error(field, "the scene holds more than " + std::to_string(limit) + " " + std::string(what) + " (prefabs included)");
  return false;
}

bool ReadContext::within(std::string_view field, float value, float lo, float hi) {
  // NaN fails both comparisons and so counts as outside; the bounds themselves are allowed.
  if (value >= lo && value <= hi) return true;
  error(field, "expected a value within " + number(lo) + " ... " + number(hi) + ", got " + number(value));
  return false;
}

bool ReadContext::within(std::string_view field, Vec2 value, float lo, float hi) {
  // z is filled with lo, which passes the range check, so x and y alone decide the result.
  return within(field, Vec3{value.x, value.y, lo}, lo, hi);
}

bool ReadContext::within(std::string_view field, Vec3 value, float lo, float hi) {
  for (int i = 0; i < 3; ++i)
    if (!(value[i] >= lo && value[i] <= hi)) {
      error(field, "expected numbers within " + number(lo) + " ... " + number(hi) + ", got " + number(value[i]));
      return false;
    }
  return true;
}

// Does not mark the field as read: one that is tested here but not taken is still reported by
// finish().
bool ReadContext::has(std::string_view field) const {
  return object_->is_object() && object_->find(field) != object_->end();
}

const json* ReadContext::take(std::string_view field) {
  // The name is noted even when the field is absent, because finish() lists these names as the
  // expected ones. Each is kept once, as a field may be taken repeatedly.
  if (std::find(read_.begin(), read_.end(), field) == read_.end()) read_.emplace_back(field);
  if (!object_->is_object()) return nullptr;
  auto it = object_->find(field);
  return it == object_->end() ? nullptr : &*it;
}

// Call it after the last read, as a field taken later would be reported as unknown. A value that
// is not an object has no fields to check and is passed over.
void ReadContext::finish() {
  if (!object_->is_object()) return;
  for (auto it = object_->begin(); it != object_->end(); ++it) {
    if (std::find(read_.begin(), read_.end(), it.key()) != read_.end()) continue;
    std::string known;
    for (const std::string& k : read_) {
      // Entries common to components in general are left out of the suggestions, though they still
      // count as known once taken.
      if (k == "type" || k == "script" || k == "enabled") continue;
      known += known.empty() ? k : ", " + k;
    }
    error(log::printable(it.key(), 60), known.empty() ? std::string("unknown field; ") + label_ + " has no fields"
                                  : "unknown field; expected one of: " + known);
  }
}

// The new context has its own list of read names, so it needs its own finish(). It points at
// object, which must outlive it. When object is not a JSON object, the one error is recorded here,
// and later reads on the context find nothing and stay silent.
ReadContext ReadContext::nested(std::string_view field, const json& object) {
  ReadContext sub(*state_, *owner_, label_.empty() ? std::string(field) : label_ + "." + std::string(field), object);
  if (!object.is_object()) error(field, std::string("expected an object") + got(object));
  return sub;
}

void ReadContext::read(std::string_view field, int& out) {
  const json* v = take(field);
  if (v && !readInt(*v, out)) error(field, "expected an integer" + got(*v));
}

void ReadContext::read(std::string_view field, float& out) {
  const json* v = take(field);
  if (v && !readNumber(*v, out)) error(field, "expected a number" + gotNumberOr(*v));
}

void ReadContext::read(std::string_view field, bool& out) {
  const json* v = take(field);
  if (!v) return;
  if (v->is_boolean()) out = v->get<bool>();
  else error(field, "expected true or false" + got(*v));
}

void ReadContext::read(std::string_view field, std::string& out) {
  const json* v = take(field);
  if (!v) return;
  if (v->is_string()) out = v->get<std::string>();
  else error(field, "expected a string" + got(*v));
}

void ReadContext::read(std::string_view field, Vec2& out) {
  const json* v = take(field);
  if (!v) return;
  float f[2] = {0, 0};
  if (readVec(*v, 2, 2, f)) out = {f[0], f[1]};
  else error(field, "expected [x, y] numbers" + gotNumberOr(*v));
}

void ReadContext::read(std::string_view field, Vec3& out) {
  const json* v = take(field);
  if (!v) return;
  // The third slot starts as the current z, so [4, 5] over a scale of (1, 1, 1) gives (4, 5, 1).
  float f[3] = {0, 0, out.z};  // [x, y] keeps z (a scale's 1, a position's depth)
  if (readVec(*v, 2, 3, f)) out = {f[0], f[1], f[2]};
  else error(field, "expected [x, y] or [x, y, z] numbers" + gotNumberOr(*v));
}

void ReadContext::read(std::string_view field, Color& out) {
  const json* v = take(field);
  if (v && !readColor(*v, out))
    error(field, "expected a colour [r, g, b] or [r, g, b, a] in 0..1, or \"#RRGGBB\"" + gotNumberOr(*v));
}

void ReadContext::checkAsset(std::string_view field, const std::string& name, bool image) {
  const AssetCatalog* cat = state_->assets;
  // Without a catalogue there is nothing to compare with, so names pass unchecked; an empty name
  // passes too.
  if (!cat || name.empty()) return;
  if (image ? cat->hasImage(name) : cat->hasSound(name)) return;
  error(field, std::string("unknown ") + (image ? "picture" : "sound") + " " + shown(name) +
                   "; expected a name from the asset catalogue");
}

void ReadContext::readAssetName(std::string_view field, std::string& out, bool image) {
  const json* v = take(field);
  if (!v) return;
  if (!v->is_string()) {
    error(field, std::string("expected a ") + (image ? "picture" : "sound") + " name" + got(*v));
    return;
  }
  // Stored before the check, so an unknown name is reported but still ends up in out.
  out = v->get<std::string>();
  checkAsset(field, out, image);
}

void ReadContext::readImage(std::string_view field, std::string& out) { readAssetName(field, out, true); }
void ReadContext::readSound(std::string_view field, std::string& out) { readAssetName(field, out, false); }

void ReadContext::read(std::string_view field, ImageName& out) { readImage(field, out.name); }
void ReadContext::read(std::string_view field, SoundName& out) { readSound(field, out.name); }

void ReadContext::read(std::string_view field, std::vector<bool>& out) {
  readList(*this, field, take(field), out, "true or false", [](const json& v, bool& b) {
    if (!v.is_boolean()) return false;
    b = v.get<bool>();
    return true;
  });
}

void ReadContext::read(std::string_view field, std::vector<int>& out) {
  readList(*this, field, take(field), out, "integers", readInt);
}

void ReadContext::read(std::string_view field, std::vector<float>& out) {
  readList(*this, field, take(field), out, "numbers", readNumber);
}

void ReadContext::read(std::string_view field, std::vector<Vec3>& out) {
  readList(*this, field, take(field), out, "positions [x, y(, z)]", [](const json& v, Vec3& p) {
    float f[3] = {0, 0, 0};
    if (!readVec(v, 2, 3, f)) return false;
    p = {f[0], f[1], f[2]};
    return true;
  });
}

// Checks just that the path is a non-empty string; finding the object and testing need are left to
// whoever works through the queue. The message label is built now, since this context may be gone
// by then. Whatever bind refers to must stay alive and in place until it runs.
void ReadContext::reference(std::string_view field, const json& path, RefNeed need,
                            std::function<void(GameObject&)> bind) {
  if (!path.is_string() || path.get_ref<const std::string&>().empty()) {
    error(field, "expected an object path such as \"Root/Child\"" + got(path));
    return;
  }
  detail::PendingRef r;
  r.from = owner_;
  r.where = fieldLabel(field);
  r.path = path.get<std::string>();
  r.need = std::move(need);
  r.bind = std::move(bind);
  state_->refs.push_back(std::move(r));
}

void ReadContext::read(std::string_view field, ObjectRef& out) {
  const json* v = take(field);
  if (!v) return;
  if (v->is_null()) {
    out.reset();
    return;
  }
  // Captures out by reference, so the component that holds it must not move or be freed before the
  // queue is resolved.
  reference(field, *v, {}, [&out](GameObject& o) { out = ObjectRef(&o); });
}

void ReadContext::read(std::string_view field, std::vector<ObjectRef>& out) {
  const json* v = take(field);
  if (!v) return;
  if (!v->is_array()) {
    error(field, "expected a list of object paths" + got(*v));
    return;
  }
  // Sized before any callback is queued, because each one writes to its own index later. The
  // vector must not shrink in the meantime. Null entries stay as empty references, so positions
  // match those in the file.
  out.assign(v->size(), ObjectRef{});
  for (std::size_t i = 0; i < v->size(); ++i) {
    if ((*v)[i].is_null()) continue;
    reference(std::string(field) + "[" + std::to_string(i) + "]", (*v)[i], {},
              [&out, i](GameObject& o) { out[i] = ObjectRef(&o); });
  }
}

// Registries -------------------------------------------------------------------------------

void registerComponentReader(std::string typeName, ComponentReader reader) {
  // registries() has put the core readers in before this assignment, so a registration under a
  // core name replaces that reader.
  registries().readers[std::move(typeName)] = std::move(reader);
}

void markOnePerObject(std::string typeName) { registries().onePerObject.insert(std::move(typeName)); }

bool isOnePerObject(std::string_view typeName) { return registries().onePerObject.contains(typeName); }

// The pointer stays valid while other types are registered, since map entries do not move;
// registering the same name again changes the reader it points at.
const ComponentReader* findComponentReader(std::string_view typeName) {
  auto& r = registries().readers;
  auto it = r.find(typeName);
  return it == r.end() ? nullptr : &it->second;
}

void registerReferenceRemapper(std::string typeName, ReferenceRemapper fn) {
  registries().remappers[std::move(typeName)] = std::move(fn);
}

namespace {
// Packs both parts into one number, index in the upper 32 bits: index 3 with generation 2 becomes
// 3 * 2^32 + 2. Handles that share an index but differ in generation therefore get different keys.
std::uint64_t key(Handle h) { return (std::uint64_t{h.index} << 32) | h.generation; }

// Walks both trees in step, mapping each original object and live component to its twin, and
// collects the copied components for the fixing pass.
void pairUp(const GameObject& original, const GameObject& copy, std::unordered_map<std::uint64_t, Handle>& map,
            std::vector<Component*>& copied) {
  map[key(original.handle())] = copy.handle();
  std::size_t j = 0;
  for (auto& c : original.components()) {
    // The copy has no twin for a destroyed component, so j must not advance. With A, destroyed B
    // and C in the original and two components in the copy, C pairs with the second one.
    if (c->destroyed()) continue;
    if (j >= copy.components().size()) break;
    Component& twin = *copy.components()[j++];
    map[key(c->handle())] = twin.handle();
    copied.push_back(&twin);
  }
  const std::size_t n = std::min(original.childCount(), copy.childCount());
  for (std::size_t i = 0; i < n; ++i) pairUp(*original.child(i), *copy.child(i), map, copied);
}
}  // namespace

void remapCopiedReferences(const GameObject& original, GameObject& copy) {
  std::unordered_map<std::uint64_t, Handle> map;
  std::vector<Component*> copied;
  // The whole subtree is paired before any reference is changed, because a component may name an
  // object that comes later in the walk.
  pairUp(original, copy, map, copied);
  const RefRemap remap{[&map](Handle h) {
    auto it = map.find(key(h));
    // A handle missing from the map belongs to something outside the copied subtree and is
    // returned as it is, so the copy goes on pointing at the same outside object.
    return it == map.end() ? h : it->second;
  }};
  auto& remappers = registries().remappers;
  for (Component* c : copied) {
    // Scripts are fixed field by field through their registered class, where fields without a
    // remap function are skipped. They never reach the remapper table, which serves the other
    // components by type name.
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      if (const ScriptClass* cls = ScriptRegistry::instance().find(b->typeName()))
        for (const FieldInfo& f : cls->fields)
          if (f.remap) f.remap(*b, remap);
      continue;
    }
    auto it = remappers.find(c->typeName());
    if (it != remappers.end()) it->second(*c, remap);
  }
}

}  // namespace ll
