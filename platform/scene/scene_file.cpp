/*
 * Turns a scene's JSON text into a built Scene that is not yet live, or into a list of faults. The
 * text passes a shape check and the parser, becomes a tree of ObjectDefs with prefab includes
 * merged in, has its references resolved against that tree, and is built and bound only if no
 * fault was recorded. One load state gathers definitions, references and errors along the way, so
 * a single load can report many faults. Files can also be parsed ahead and handed to a later load,
 * and a separate walk collects the picture and sound names a scene mentions without building it.
 */
#include "platform/scene/scene_file.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/base/object_path.h"
#include "platform/log/log.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/scene_file_detail.h"
#include "platform/scene/script_registry.h"

namespace ll {

using nlohmann::json;
using detail::ObjectDef;

// Parsed documents of one scene and the prefabs it includes. The loader keeps pointers into these
// documents instead of copying them, so this must outlive the load it is passed to.
struct SceneFilesAhead {
  struct File {
    json doc;
    std::uintmax_t bytes = 0;  // the text's size, which the prefab limit counts
  };
  std::string scene;
  std::filesystem::path scenesDir;
  // Empty when the scene file could not be read or parsed; loadSceneFile then reads the file
  // itself and reports the reason.
  std::optional<File> top;
  std::map<std::string, File, std::less<>> prefabs;

  // Both the name and the folder must match, since the same scene name under another folder is a
  // different file.
  bool isFor(std::string_view sceneName, const SceneLoadOptions& options) const {
    return scene == sceneName && scenesDir == options.scenesDir;
  }
  const File* prefab(std::string_view name) const {
    auto it = prefabs.find(name);
    return it == prefabs.end() ? nullptr : &it->second;
  }
};

namespace {

// Error lines are cut at this length; the values they echo are cut far shorter.
constexpr std::size_t kMaxFaultLineBytes = 1000;

std::string inQuotes(std::string_view s) { return shown(s); }

// A key as JSON reads it: its text between the quotes, escapes decoded (rare in scene files).
std::string decodedKey(std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) return std::string(raw);
  const json decoded = json::parse("\"" + std::string(raw) + "\"", nullptr, false);
  return decoded.is_string() ? decoded.get<std::string>() : std::string(raw);
}

// Checks what the JSON reader and the copies made for prefabs would otherwise recurse on or hold
// unbounded: lists and objects nested too deep, and over-long texts; and a key given twice in
// one object, which the reader would let the last one win silently. Empty when fine, else the
// fault with its line and column.
std::string checkJsonShape(std::string_view text) {
  // depth and the open stack rise and fall together. The depth is tested before the push, so the
  // stack does not grow past the limit. Brackets of the wrong kind are not matched up here; that
  // is left to the parser.
  std::size_t depth = 0, line = 1, column = 0;
  // Each list and object open at this point; an object's keys so far, with their lines.
  struct Open {
    bool object = false;
    std::map<std::string, std::size_t, std::less<>> keys;
  };
  std::vector<Open> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxSceneJsonDepth)
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": lists and objects nested more than " +
               std::to_string(kMaxSceneJsonDepth) + " deep";
      open.push_back({c == '{', {}});
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
      if (!open.empty()) open.pop_back();
    } else if (c == '"') {
      // The start is remembered because i runs on to the closing quote, while a duplicate key is
      // reported where it begins.
      const std::size_t start = i, startLine = line, startColumn = column;
      for (++i; i < text.size(); ++i) {
        const char d = text[i];
        if (d == '"' || d == '\n') break;  // a line break in a text is not JSON; the reader says where
        // Steps over the escaped character so that an escaped quote does not end the text. A line
        // break after the backslash is left in place, so the loop still stops on it.
        if (d == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
      }
      // Counts the bytes between the quotes: for "abc" with its opening quote at 10, i stops at 14
      // and 14 - 10 - 1 is 3. Escapes count as written, not as decoded.
      if (i - start - 1 > kMaxSceneStringBytes)
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": a text longer than " +
               std::to_string(kMaxSceneStringBytes) + " bytes";
      column += i - start;
      if (i < text.size() && text[i] == '\n') {
        // Steps back so the outer loop meets the line break again and advances the line count
        // there.
        --i;
        continue;
      }
      // A text followed by ':' inside an object is one of its keys.
      std::size_t after = i + 1;
      while (after < text.size() && (text[after] == ' ' || text[after] == '\t' || text[after] == '\r')) ++after;
      // The innermost open bracket decides: texts directly inside a list are not keys, and a text
      // used as a value is followed by a comma or a closing bracket instead of a colon.
      if (!open.empty() && open.back().object && after < text.size() && text[after] == ':') {
        const std::string key = decodedKey(text.substr(start + 1, i - start - 1));
        // emplace leaves an existing entry alone, so on a duplicate the iterator still holds the
        // line of the first occurrence for the message.
        auto [it, fresh] = open.back().keys.emplace(key, startLine);
        if (!fresh)
          return "line " + std::to_string(startLine) + ", column " + std::to_string(startColumn) + ": the key " +
                 shown(key) + " appears twice in one object (first on line " + std::to_string(it->second) + ")";
      }
    }
  }
  return {};
}

std::string keysOf(std::initializer_list<const char*> keys) {
  std::string out;
  for (const char* k : keys) out += out.empty() ? std::string(k) : std::string(", ") + k;
  return out;
}

bool allowed(std::string_view key, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (key == k) return true;
  return false;
}

// A scene file's definitions as a tree for the path walker, with "." and "..".
struct DefTree {
  using List = std::vector<std::unique_ptr<ObjectDef>>;
  static const List* children(const ObjectDef* d) { return &d->children; }
  static ObjectDef* get(const std::unique_ptr<ObjectDef>& e) { return e.get(); }
  static bool named(const std::unique_ptr<ObjectDef>& e, std::string_view part) { return e->name == part; }
  static ObjectDef* parent(const ObjectDef* d) { return d->parent; }
};

// The children of an object in a prefab's JSON; a nested prefab cannot be reached by name.
struct JsonTree {
  // Null when there is no child list, so an override path leading below such an object matches
  // nothing.
  static json* children(json* o) {
    auto kids = o->find("children");
    return kids != o->end() && kids->is_array() ? &*kids : nullptr;
  }
  static json* get(json& e) { return &e; }
  // A missing name reads as JSON null, which equals no text. An include is passed over because its
  // final name and contents come from another file that is not merged in at this point.
  static bool named(const json& e, std::string_view part) {
    return e.is_object() && !e.contains("prefab") && e.value("name", json()) == part;
  }
};

// Loads one scene and is then spent, as its counters, errors and definitions pile up across the
// run. It holds the options by reference and the parsed-ahead files by pointer, so both must
// outlive it.
class Loader {
 public:
  Loader(std::string_view sceneName, const SceneLoadOptions& options, const SceneFilesAhead* ahead = nullptr)
      : scene_(sceneName), options_(options), ahead_(ahead) {
    state_.assets = options.assets;
  }

  SceneBuild run(std::string_view text, const std::string& file) {
    json doc;
    if (parse(text, file, doc)) return runParsed(doc, file);
    topFile_ = file;
    return failure();
  }

  // The same for a file parsed already.
  SceneBuild runParsed(const json& doc, const std::string& file) {
    topFile_ = file;
    readDocument(doc, file);
    // References are resolved even after read faults, so that both kinds appear in the same
    // report. build() is reached only with an empty error list and relies on that: each reference
    // then has a target.
    resolveReferences();
    if (!state_.errors.empty()) return failure();
    return build();
  }

  SceneBuild fail(std::string message) {
    state_.error(std::move(message));
    return failure();
  }

 private:
  SceneBuild failure() {
    SceneBuild out;
    for (const std::string& e : state_.errors) out.error += (out.error.empty() ? "" : "\n") + e;
    // faults counts past the cap on stored messages: with 25 faults and 20 messages kept, the last
    // line says 5 more.
    if (state_.faults > state_.errors.size())
      out.error += "\n... and " + std::to_string(state_.faults - state_.errors.size()) + " more faults";
    return out;
  }

  bool parse(std::string_view text, const std::string& file, json& out) {
    // The shape check has to come first, because it bounds the nesting before any recursive work
    // is done on the document.
    if (const std::string shape = checkJsonShape(text); !shape.empty()) {
      state_.error(file + ": " + shape);
      return false;
    }
    try {
      out = json::parse(text.begin(), text.end());
      return true;
    } catch (const json::parse_error& e) {
      std::string what = e.what();
      // The library's messages begin with a bracketed exception id, which is cut off up to and
      // including "] " so that the readable part remains.
      if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
      state_.error(file + ": bad JSON: " + log::printable(what, 200));
    } catch (const std::exception& e) {
      state_.error(file + ": bad JSON: " + log::printable(e.what(), 200));
    }
    return false;
  }

  void readDocument(const json& doc, const std::string& file) {
    if (!doc.is_object()) {
      state_.error(file + ": expected an object with \"objects\" at the top, got " + doc.type_name());
      return;
    }
    // Unknown keys are reported but do not stop the read, so faults inside "objects" still come
    // out in the same run.
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects") state_.error(file + ": unknown key " + inQuotes(it.key()) + "; expected \"objects\"");
    auto objects = doc.find("objects");
    if (objects == doc.end()) {
      state_.error(file + ": missing \"objects\"; expected a list of objects");
      return;
    }
    if (!objects->is_array()) {
      state_.error(file + ": objects: expected a list of objects, got " + std::string(objects->type_name()));
      return;
    }
    // The index is the position in the file, not in the result, so an unnamed third entry is
    // reported as #2 even if earlier entries failed.
    for (std::size_t i = 0; i < objects->size(); ++i)
      if (auto def = readObject((*objects)[i], nullptr, file, i)) state_.roots.push_back(std::move(def));
  }

  std::string childPath(const ObjectDef* parent, const std::string& segment) {
    // Under the parent "Canvas/Panel" the segment "#2" gives "Canvas/Panel/#2"; at the top level
    // it is just "#2".
    return parent ? parent->path + "/" + segment : segment;
  }

  std::unique_ptr<ObjectDef> readObject(const json& j, ObjectDef* parent, const std::string& file, std::size_t index) {
    const std::string indexSegment = std::string("#").append(std::to_string(index));
    if (!j.is_object()) {
      state_.error(file + ": " + childPath(parent, indexSegment) + ": expected an object, got " + j.type_name());
      return nullptr;
    }
    // Includes branch off before the object is counted, because readPrefabInclude calls back here
    // with the merged data and the object is counted then. A prefab whose root is itself an
    // include takes this branch again, and prefabStack_ ends any cycle.
    if (j.contains("prefab")) return readPrefabInclude(j, parent, file, index);
    if (overLimit_) return nullptr;
    // A top-level object has depth 1 and its grandchild 3. The parent chain runs through includes,
    // so an object inside a prefab counts the levels above the include as well.
    std::size_t depth = 1;
    for (const ObjectDef* p = parent; p; p = p->parent) ++depth;
    if (depth > kMaxObjectDepth) {
      state_.error(file + ": " + childPath(parent, indexSegment) + ": objects nested more than " +
                   std::to_string(kMaxObjectDepth) + " deep (prefabs included)");
      return nullptr;
    }
    if (++objectCount_ > kMaxSceneObjects) {
      expansionFault("objects", kMaxSceneObjects);
      return nullptr;
    }

    // Allocated before anything below it is read, because children and pending references keep raw
    // pointers to it. Moving the unique_ptr into the parent's list later does not change the
    // address.
    auto def = std::make_unique<ObjectDef>();
    def->parent = parent;
    def->file = file;
    // Names may not hold "/" because it separates the parts of a reference path. With a bad or
    // missing name the path falls back to the index, so faults further down still say where they
    // are.
    auto name = j.find("name");
    const bool goodName = name != j.end() && name->is_string() && !name->get_ref<const std::string&>().empty() &&
                          name->get_ref<const std::string&>().find('/') == std::string::npos;
    def->path = childPath(parent, goodName ? log::printable(name->get_ref<const std::string&>(), 60) : indexSegment);

    ReadContext ctx(state_, *def, "", j);
    if (name != j.end() && !goodName) {
      ctx.take("name");
      ctx.error("name", name->is_string() ? "expected a name without \"/\", not empty" : "expected a string");
    } else {
      ctx.read("name", def->name);
    }
    ctx.read("tag", def->tag);
    ctx.read("active", def->active);
    if (const json* t = ctx.take("transform")) {
      ReadContext tc = ctx.nested("transform", *t);
      tc.read("position", def->position);
      tc.read("rotation", def->rotation);
      tc.read("scale", def->scale);
      tc.within("position", def->position, -kMaxTransformValue, kMaxTransformValue);
      tc.within("rotation", def->rotation, -kMaxTransformValue, kMaxTransformValue);
      tc.within("scale", def->scale, -kMaxTransformValue, kMaxTransformValue);
      tc.finish();
    }
    if (const json* comps = ctx.take("components")) {
      if (!comps->is_array()) ctx.error("components", std::string("expected a list, got ") + comps->type_name());
      else
        for (std::size_t i = 0; i < comps->size(); ++i) readComponent((*comps)[i], *def, i);
    }
    if (const json* kids = ctx.take("children")) {
      if (!kids->is_array()) ctx.error("children", std::string("expected a list of objects, got ") + kids->type_name());
      else
        for (std::size_t i = 0; i < kids->size(); ++i)
          if (auto child = readObject((*kids)[i], def.get(), file, i)) def->children.push_back(std::move(child));
    }
    ctx.finish();
    // The definition is returned even if some of its fields were faulty; the recorded errors are
    // what stops the build, and meanwhile its siblings and children get checked too.
    return def;
  }

  void readComponent(const json& entry, ObjectDef& def, std::size_t index) {
    if (overLimit_) return;
    // Counted over the whole expanded scene, not per object, so a prefab's components count again
    // for each include of it.
    if (++componentCount_ > kMaxSceneComponents) {
      expansionFault("components and scripts", kMaxSceneComponents);
      return;
    }
    const std::string where = def.file + ": " + def.path + ": components[" + std::to_string(index) + "]";
    if (!entry.is_object()) {
      state_.error(where + ": expected an object with \"type\" or \"script\", got " + entry.type_name());
      return;
    }
    auto type = entry.find("type");
    auto script = entry.find("script");
    // Compares two "is missing" answers: neither given is true == true and both given is false ==
    // false, so both cases are refused and exactly one passes.
    if ((type == entry.end()) == (script == entry.end())) {
      state_.error(where + ": expected exactly one of \"type\" (a component) or \"script\" (a script class)");
      return;
    }
    const bool isScript = script != entry.end();
    const json& nameValue = isScript ? *script : *type;
    if (!nameValue.is_string()) {
      state_.error(where + (isScript ? ".script" : ".type") + ": expected a string, got " + nameValue.type_name());
      return;
    }
    const std::string name = nameValue.get<std::string>();
    ReadContext ctx(state_, def, name, entry);
    ctx.take(isScript ? "script" : "type");
    bool enabled = true;
    ctx.read("enabled", enabled);

    std::unique_ptr<Component> made;
    if (isScript) {
      const ScriptClass* cls = ScriptRegistry::instance().find(name);
      if (!cls) {
        state_.error(where + ".script: unknown script class " + inQuotes(name));
        return;
      }
      std::unique_ptr<Behaviour> b = cls->create();
      // The class's field table drives the reading: each entry takes its own value from the
      // context and stores it in the new script.
      for (const FieldInfo& f : cls->fields) f.read(*b, ctx);
      made = std::move(b);
    } else {
      const ComponentReader* reader = findComponentReader(name);
      if (!reader) {
        state_.error(where + ".type: unknown component type " + inQuotes(name));
        return;
      }
      // A reader that returns null without reporting anything would make the component vanish
      // silently, so that case gets a message of its own. The test uses faults because errors
      // stops growing at its cap.
      const std::size_t before = state_.faults;
      made = (*reader)(ctx);
      if (!made && state_.faults == before) state_.error(where + ": the " + name + " reader made nothing");
    }
    ctx.finish();
    if (!made) return;
    // Only components are held to one per object; the same script class may be attached several
    // times. The component read first stays in the definition.
    if (!isScript && isOnePerObject(name))
      for (const auto& c : def.components)
        if (c.type == name) {
          state_.error(where + ": a second " + name + "; an object has at most one");
          return;
        }
    // The component has no owner yet, so switching it off here sets the flag without calling
    // onActiveChanged.
    made->setEnabled(enabled);
    def.components.push_back({name, std::move(made)});
  }

  // {"prefab": NAME, "name": ..., "overrides": {...}}: the prefab's root object, renamed and
  // with the overrides laid over its data before it is read.
  std::unique_ptr<ObjectDef> readPrefabInclude(const json& j, ObjectDef* parent, const std::string& file,
                                               std::size_t index) {
    const std::string where = file + ": " + childPath(parent, std::string("#").append(std::to_string(index)));
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!allowed(it.key(), {"prefab", "name", "overrides"}))
        state_.error(where + ": " + log::printable(it.key(), 60) + ": unknown key in a prefab include; expected one of: " +
                     keysOf({"prefab", "name", "overrides"}));
    // The key must exist, as operator[] on a const object does not add one; readObject checks for
    // it before calling.
    const json& p = j["prefab"];
    // The name becomes part of a file path, so it goes through the same test as a scene name
    // before any file is opened.
    if (!p.is_string() || !isPlainSceneName(p.get_ref<const std::string&>())) {
      state_.error(where + ": prefab: expected a prefab name (a plain file name without folders), got " +
                   (p.is_string() ? inQuotes(p.get_ref<const std::string&>()) : std::string(p.type_name())));
      return nullptr;
    }
    const std::string prefab = p.get<std::string>();
    // The stack holds the prefabs being expanded right now, not those used before. Two siblings
    // may include the same prefab, while A including B including A is refused.
    for (const std::string& open : prefabStack_)
      if (open == prefab) {
        state_.error(where + ": prefab: " + inQuotes(prefab) + " includes itself");
        return nullptr;
      }
    if (prefabStack_.size() >= kMaxPrefabDepth) {
      state_.error(where + ": prefab: prefabs nested too deep");
      return nullptr;
    }
    if (overLimit_) return nullptr;
    const json* source = prefabJson(prefab, where);
    if (!source) return nullptr;
    // Each include copies its prefab, so what a scene may expand to is bounded by bytes too.
    prefabBytes_ += prefabSizes_[prefab];
    // A prefab of 1000 bytes included three times adds 3000 here, although its file is read once.
    if (prefabBytes_ > kMaxPrefabBytesPerScene) {
      expansionFault("bytes of prefab files (counted once per include)", kMaxPrefabBytesPerScene);
      return nullptr;
    }
    // Works on a copy, because the cached document is shared by further includes of the same
    // prefab and must keep its own name and values.
    json merged = *source;
    if (!merged.is_object()) {
      state_.error("prefabs/" + prefab + ".json: expected one object, got " + merged.type_name());
      return nullptr;
    }
    // Copied over whatever its type; a name that is not a usable string is reported when
    // readObject reads the merged data.
    if (auto name = j.find("name"); name != j.end()) merged["name"] = *name;
    const std::string shownName = merged.contains("name") && merged["name"].is_string()
                                      ? log::printable(merged["name"].get_ref<const std::string&>(), 60)
                                      : "#" + std::to_string(index);
    if (auto ov = j.find("overrides"); ov != j.end())
      applyOverrides(merged, *ov, file + ": " + childPath(parent, shownName) + ": overrides");
    // The prefab stays on the stack just while its object and descendants are read, which is when
    // nested includes look for cycles. The file label grows with each level, so a fault shows the
    // chain of files that led to it.
    prefabStack_.push_back(prefab);
    auto def = readObject(merged, parent, file + " > prefabs/" + prefab + ".json", index);
    prefabStack_.pop_back();
    return def;
  }

  // Finds a prefab's document in the cache, then among the files parsed ahead, then on disk. A
  // failure is cached as null, so later includes of the same prefab get null without repeating the
  // message.
  const json* prefabJson(const std::string& prefab, const std::string& where) {
    if (auto it = prefabs_.find(prefab); it != prefabs_.end()) return it->second;
    // The new slot starts as null and stays so on the error returns below. The reference remains
    // valid, since adding to a std::map does not move its entries.
    const json*& slot = prefabs_[prefab];
    if (const SceneFilesAhead::File* read = ahead_ ? ahead_->prefab(prefab) : nullptr) {
      prefabSizes_[prefab] = read->bytes;
      return slot = &read->doc;
    }
    const std::string label = "prefabs/" + prefab + ".json";
    std::string text;
    if (const std::string problem = readFile(options_.scenesDir / "prefabs" / (prefab + ".json"), text);
        !problem.empty()) {
      state_.error(where + ": prefab: " + (problem == kNoFile ? "no prefab file " + label : label + ": " + problem));
      return nullptr;
    }
    json doc;
    if (!parse(text, label, doc)) return nullptr;
    prefabSizes_[prefab] = text.size();
    // The document is moved into a map owned by the loader before its address is taken, so the
    // cached pointer lasts as long as the loader.
    return slot = &(ownPrefabs_[prefab] = std::move(doc));
  }

  // Lays `ov` over the data of a prefab object: tag, active, transform parts, fields of its
  // components and scripts by type name, and the same for descendants under "objects".
  void applyOverrides(json& target, const json& ov, const std::string& where) {
    if (!ov.is_object()) {
      state_.error(where + ": expected an object, got " + ov.type_name());
      return;
    }
    // Override values are not checked for type here. They land in the merged JSON, and readObject
    // checks them there together with the prefab's own values.
    for (auto it = ov.begin(); it != ov.end(); ++it) {
      const std::string& key = it.key();
      const json& value = it.value();
      if (key == "tag" || key == "active") {
        target[key] = value;
      } else if (key == "transform") {
        if (!value.is_object()) {
          state_.error(where + ".transform: expected an object, got " + value.type_name());
          continue;
        }
        // Indexing creates a null entry if the prefab has no transform; that, or any other value
        // that is not an object, is replaced by an empty object. Parts are then laid over singly,
        // so overriding the position keeps the prefab's rotation and scale.
        json& t = target["transform"];
        if (!t.is_object()) t = json::object();
        for (auto part = value.begin(); part != value.end(); ++part) t[part.key()] = part.value();
      } else if (key == "components") {
        overrideComponents(target, value, where + ".components");
      } else if (key == "objects") {
        overrideDescendants(target, value, where + ".objects");
      } else {
        state_.error(where + "." + log::printable(key, 60) + ": unknown override; expected one of: " +
                     keysOf({"tag", "active", "transform", "components", "objects"}));
      }
    }
  }

  void overrideComponents(json& target, const json& value, const std::string& where) {
    if (!value.is_object()) {
      state_.error(where + ": expected an object of component type -> fields, got " + value.type_name());
      return;
    }
    for (auto c = value.begin(); c != value.end(); ++c) {
      json* entry = nullptr;
      // The key is matched against the type or the script name and the first hit is taken. If an
      // object carries the same script twice, the overrides reach the first one.
      if (auto comps = target.find("components"); comps != target.end() && comps->is_array())
        for (json& e : *comps)
          if (e.is_object() && (e.value("type", json()) == c.key() || e.value("script", json()) == c.key())) {
            entry = &e;
            break;
          }
      if (!entry) {
        state_.error(where + "." + log::printable(c.key(), 60) + ": the prefab object has no component or script " +
                     inQuotes(c.key()));
        continue;
      }
      if (!c.value().is_object()) {
        state_.error(where + "." + log::printable(c.key(), 60) + ": expected an object of field values, got " +
                     c.value().type_name());
        continue;
      }
      for (auto f = c.value().begin(); f != c.value().end(); ++f) {
        // The type or script name is how the entry was found and what decides its reader, so it
        // stays fixed while the other fields given are still applied.
        if (f.key() == "type" || f.key() == "script") {
          state_.error(where + "." + log::printable(c.key(), 60) + "." + f.key() + ": cannot be overridden");
          continue;
        }
        (*entry)[f.key()] = f.value();
      }
    }
  }

  void overrideDescendants(json& target, const json& value, const std::string& where) {
    if (!value.is_object()) {
      state_.error(where + ": expected an object of relative path -> overrides, got " + value.type_name());
      return;
    }
    for (auto o = value.begin(); o != value.end(); ++o) {
      const auto parts = path::split(o.key());
      // Paths such as "a//b" are refused before the walk because an empty part names no object.
      const bool emptyPart = std::any_of(parts.begin(), parts.end(), [](std::string_view p) { return p.empty(); });
      json* cur = emptyPart ? nullptr : path::walkFirst<JsonTree>(&target, o.key());
      // An include inside the prefab is refused as a target, because its components and children
      // are not in this JSON until it is expanded.
      if (!cur || !cur->is_object() || cur->contains("prefab")) {
        state_.error(where + "." + log::printable(o.key(), 60) + ": no such object in the prefab");
        continue;
      }
      // The descendant takes the same overrides as the root, so an "objects" entry inside them is
      // relative to that descendant.
      applyOverrides(*cur, o.value(), where + "." + log::printable(o.key(), 60));
    }
  }

  // References --------------------------------------------------------------------------

  ObjectDef* resolve(const ObjectDef* from, const std::string& path) {
    // A path starting with "." or ".." is walked from the object that holds the reference; any
    // other path starts at the scene's top level, even when the reference sits inside a prefab.
    const auto parts = path::split(path);
    for (std::string_view p : parts)
      if (p.empty()) return nullptr;
    std::vector<ObjectDef*> frontier;
    std::string_view rest = path;
    if (parts[0] == "." || parts[0] == "..") {
      frontier.push_back(const_cast<ObjectDef*>(from));
    } else {
      // All top-level objects of that name are kept as starting points. With two roots named A of
      // which just the second has a child B, "A/B" still finds that child.
      path::matchIn<DefTree>(state_.roots, parts[0], /*firstOnly=*/false, frontier);
      // Drops the first part and its slash: "Canvas/Panel/Text" leaves "Panel/Text", as 6 + 1
      // characters are skipped. A single part leaves nothing to walk.
      rest = parts.size() == 1 ? std::string_view{} : rest.substr(parts[0].size() + 1);
    }
    path::walk<DefTree>(frontier, rest, /*firstOnly=*/false);
    return frontier.empty() ? nullptr : frontier.front();
  }

  void resolveReferences() {
    // Runs once the whole tree has been read, so a reference may point to an object that comes
    // later in the file. It must also run before the build, which moves the components out of the
    // definitions examined here.
    for (detail::PendingRef& r : state_.refs) {
      r.target = resolve(r.from, r.path);
      if (!r.target) {
        state_.error(r.where + ": no object at " + inQuotes(r.path));
        continue;
      }
      // A reference without a requirement is satisfied by the object alone.
      if (!r.need.matches) continue;
      bool found = false;
      for (auto& c : r.target->components)
        if (r.need.matches(*c.component)) found = true;
      if (!found) state_.error(r.where + ": object \"" + r.target->path + "\" has no " + r.need.componentType);
    }
  }

  // Building -----------------------------------------------------------------------------

  std::unique_ptr<GameObject> buildObject(ObjectDef& d) {
    // The object belongs to no scene yet, so setting its flag, attaching components and adding
    // children do not call the host.
    auto go = std::make_unique<GameObject>(d.name);
    go->setTag(d.tag);
    go->setActive(d.active);
    go->setLocalPosition(d.position);
    go->setLocalRotation(d.rotation);
    go->setLocalScale(d.scale);
    for (auto& c : d.components) go->attach(std::move(c.component));
    for (auto& child : d.children) go->addChild(buildObject(*child));
    // Recorded for build(), which hands the finished object to the references that point at this
    // definition.
    d.built = go.get();
    return go;
  }

  SceneBuild build() {
    SceneBuild out;
    out.scene = std::make_unique<Scene>(scene_);
    // The whole tree is built before anything is bound, because a reference may lead to an object
    // under a later root. The scene is not live, so addRoot announces nothing.
    for (auto& root : state_.roots) out.scene->addRoot(buildObject(*root));
    for (detail::PendingRef& r : state_.refs) r.bind(*r.target->built);
    return out;
  }

 public:
  // A marker that callers compare by its text, so each can word a missing file in its own way.
  static constexpr const char* kNoFile = "no such file";

  // Reads a scene or prefab file whole. Empty when read, else why not: kNoFile, or a fault.
  static std::string readFile(const std::filesystem::path& path, std::string& out) {
    std::error_code ec;
    const auto st = std::filesystem::status(path, ec);
    // Tested before ec, so a missing file gives kNoFile whether or not an error code was set as
    // well.
    if (st.type() == std::filesystem::file_type::not_found) return kNoFile;
    if (ec) return "cannot be read (" + ec.message() + ")";
    // Folders, pipes and devices are turned away before the open, since reading one could fail
    // oddly or not end.
    if (!std::filesystem::is_regular_file(st)) return "is not a regular file";
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return "cannot be read (" + ec.message() + ")";
    // Measured before reading, so an oversized file is normally refused without being loaded into
    // memory.
    if (size > kMaxSceneFileBytes)
      return "is " + std::to_string(size) + " bytes, larger than the " + std::to_string(kMaxSceneFileBytes) +
             " a scene file may be";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be opened";
    std::ostringstream s;
    // An empty file sets the fail flag on s, not on in, so it comes back as empty text and the
    // parser reports it.
    s << in.rdbuf();
    if (in.bad()) return "cannot be read";
    out = s.str();
    // It may have grown since it was measured.
    if (out.size() > kMaxSceneFileBytes) return "is larger than the " + std::to_string(kMaxSceneFileBytes) + " bytes a scene file may be";
    return {};
  }

 private:
  // One error when a scene expands past a limit; reading stops there.
  void expansionFault(const char* what, std::uintmax_t limit) {
    // readObject, readComponent and readPrefabInclude test this flag and return early, so the
    // loops already running finish quickly without piling up further limit errors.
    overLimit_ = true;
    state_.error(topFile_ + ": the scene expands to more than " + std::to_string(limit) + " " + what +
                 " (prefabs included)");
  }

  std::string scene_;
  const SceneLoadOptions& options_;
  // Shared with the read contexts: it collects the root definitions, pending references and faults
  // of this load.
  detail::LoadState state_;
  std::vector<std::string> prefabStack_;
  const SceneFilesAhead* ahead_;
  // Each prefab once read (null: it could not be), from ahead_ or from its file into ownPrefabs_.
  std::map<std::string, const json*> prefabs_;
  std::map<std::string, json> ownPrefabs_;
  // Text sizes by prefab name, charged again on each include even though the document itself comes
  // from the cache.
  std::map<std::string, std::uintmax_t> prefabSizes_;
  std::size_t objectCount_ = 0, componentCount_ = 0;
  std::uintmax_t prefabBytes_ = 0;
  // Limit errors name this file, because the total belongs to the whole scene and not to the
  // prefab that happened to cross it.
  std::string topFile_;
  bool overLimit_ = false;
};

}  // namespace

void detail::LoadState::error(std::string text) {
  // Counted before the cap is tested, so failure() can tell how many messages were dropped.
  ++faults;
  if (errors.size() >= kMaxReportedFaults) return;
  errors.push_back(log::printable(text, kMaxFaultLineBytes));
}

// Tells whether a name can be joined to a folder as a single file name. Refusing separators,
// colons and a leading dot rules out "..", subfolders and drive prefixes; the length is counted in
// bytes.
bool isPlainSceneName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  for (char c : name) {
    // Where char is signed, the bytes of a non-ASCII UTF-8 letter are negative and would fall
    // below 0x20. The cast keeps such names allowed.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

// Takes no files parsed ahead, so the prefabs the text includes are read from the scenes folder.
// Exceptions that escape the loader are turned into an error with a null scene.
SceneBuild loadSceneText(std::string_view sceneName, std::string_view text, const SceneLoadOptions& options,
                         std::string fileLabel) {
  if (fileLabel.empty()) fileLabel = std::string(sceneName) + ".json";
  try {
    Loader loader(sceneName, options);
    return loader.run(text, fileLabel);
  } catch (const std::exception& e) {
    return SceneBuild{nullptr, fileLabel + ": could not be read: " + log::printable(e.what(), 200)};
  }
}

SceneBuild loadSceneFile(std::string_view sceneName, const SceneLoadOptions& options, const SceneFilesAhead* ahead) {
  const std::string label = std::string(sceneName) + ".json";
  if (!isPlainSceneName(sceneName))
    return SceneBuild{nullptr, inQuotes(sceneName) + ": not a scene name (expected a plain file name without folders)"};
  // Without a matching scene file parsed ahead, the load falls through to disk, and its prefabs
  // are then read from there too.
  if (ahead && ahead->isFor(sceneName, options) && ahead->top) {
    try {
      Loader loader(sceneName, options, ahead);
      return loader.runParsed(ahead->top->doc, label);
    } catch (const std::exception& e) {
      return SceneBuild{nullptr, label + ": could not be read: " + log::printable(e.what(), 200)};
    }
  }
  std::string text;
  try {
    const std::string problem = Loader::readFile(options.scenesDir / label, text);
    if (problem == Loader::kNoFile)
      return SceneBuild{nullptr, label + ": no such scene file in the scenes folder " + options.scenesDir.string()};
    if (!problem.empty()) return SceneBuild{nullptr, label + ": " + problem};
  } catch (const std::exception& e) {
    return SceneBuild{nullptr, label + ": could not be read: " + e.what()};
  }
  return loadSceneText(sceneName, text, options, label);
}

namespace {

// An object of a scene or prefab file that starts switched off ("active": false), with
// everything under it. Components and scripts are never objects, whatever fields they hold.
bool startsHidden(const json& j) {
  auto a = j.find("active");
  // An "active" that is not a boolean does not hide the object. Entries with "type" or "script"
  // are excluded because a component may have a field called "active" that means something else.
  return a != j.end() && a->is_boolean() && !a->get<bool>() && !j.contains("type") && !j.contains("script");
}

// Every string in the JSON that names a picture (or a sound clip) of the catalogue, prefab
// files followed; with activeOnly, only under objects that start switched on (an include's
// "overrides": {"active": ...} counts, overrides of the prefab's descendants do not).
struct NameWalk {
  const SceneLoadOptions& options;
  const SceneFilesAhead* ahead;
  // sounds picks which catalogue is asked; activeOnly leaves out whatever lies under switched-off
  // objects.
  bool sounds, activeOnly;
  std::set<std::string, std::less<>>& out;
  // Prefabs already entered. Each is walked at most once, which also ends the walk when prefabs
  // include one another.
  std::set<std::string> prefabsSeen;

  // `hidden`: whether the object `j` (if one) starts switched off, when its include says so.
  void collect(const json& j, std::optional<bool> hidden = std::nullopt) {
    if (j.is_string()) {
      const std::string& s = j.get_ref<const std::string&>();
      // Any text value counts, whatever field it stands in, so no knowledge of component types is
      // needed. An object that merely shares its name with a picture is therefore collected too.
      if (sounds ? options.assets->hasSound(s) : options.assets->hasImage(s)) out.insert(s);
    } else if (j.is_array()) {
      for (const json& v : j) collect(v);
    } else if (j.is_object()) {
      // The passed answer concerns this object alone; nested values are visited without it and
      // decide from their own data.
      if (activeOnly && hidden.value_or(startsHidden(j))) return;
      if (auto p = j.find("prefab"); p != j.end() && p->is_string()) {
        const std::string name = p->get<std::string>();
        if (isPlainSceneName(name) && !prefabsSeen.count(name)) includePrefab(j, name);
      }
      // The include's own values are walked as well, so pictures set through overrides are found.
      // An "overrides" object that says "active": false is dropped by the test above when
      // activeOnly is set.
      for (const auto& [key, v] : j.items()) collect(v);
    }
  }

  void includePrefab(const json& include, const std::string& name) {
    const SceneFilesAhead::File* read = ahead ? ahead->prefab(name) : nullptr;
    json own;
    if (!read) {
      std::string text;
      if (!Loader::readFile(options.scenesDir / "prefabs" / (name + ".json"), text).empty() || !checkJsonShape(text).empty())
        return;
      // A failed parse gives a discarded value, which is neither text, list nor object, so
      // collecting from it adds nothing.
      own = json::parse(text, nullptr, false);
    }
    const json& root = read ? read->doc : own;
    // An include's "overrides": {"active": ...} stands for the root's own.
    std::optional<bool> hidden;
    // The override wins in both directions: a root saved with "active": false but included with
    // true gets hidden = false and is walked.
    if (auto ov = include.find("overrides"); ov != include.end() && ov->is_object() && root.is_object())
      if (auto a = ov->find("active"); a != ov->end())
        hidden = a->is_boolean() && !a->get<bool>() && !root.contains("type") && !root.contains("script");
    // A prefab included switched off is not walked (nor taken as seen) in activeOnly.
    if (activeOnly && hidden.value_or(startsHidden(root))) return;
    // Marked before the walk goes in, so a prefab that includes itself is not entered a second
    // time.
    prefabsSeen.insert(name);
    collect(root, hidden);
  }
};

std::set<std::string, std::less<>> namesIn(std::string_view sceneName, const SceneLoadOptions& options,
                                           const SceneFilesAhead* ahead, bool sounds, bool activeOnly = false) {
  std::set<std::string, std::less<>> out;
  std::string text;
  if (!options.assets || !isPlainSceneName(sceneName)) return out;
  // Files parsed for another scene or folder are ignored, and the walk reads from disk instead.
  if (ahead && !ahead->isFor(sceneName, options)) ahead = nullptr;
  try {
    NameWalk walk{options, ahead, sounds, activeOnly, out, {}};
    if (ahead && ahead->top) {
      walk.collect(ahead->top->doc);
      return out;
    }
    // A file the loader would refuse (too deep to walk safely) names nothing.
    if (!Loader::readFile(options.scenesDir / (std::string(sceneName) + ".json"), text).empty() ||
        !checkJsonShape(text).empty())
      return out;
    walk.collect(json::parse(text, nullptr, false));
  } catch (const std::exception&) {
    // An unreadable file names nothing; loading it reports why.
  }
  return out;
}

}  // namespace

std::set<std::string, std::less<>> picturesNamedIn(std::string_view sceneName, const SceneLoadOptions& options,
                                                   const SceneFilesAhead* ahead) {
  return namesIn(sceneName, options, ahead, false);
}

std::set<std::string, std::less<>> picturesShownAtStart(std::string_view sceneName, const SceneLoadOptions& options,
                                                        const SceneFilesAhead* ahead) {
  // The last argument limits the walk to objects that start switched on.
  return namesIn(sceneName, options, ahead, false, true);
}

std::set<std::string, std::less<>> soundsNamedIn(std::string_view sceneName, const SceneLoadOptions& options,
                                                 const SceneFilesAhead* ahead) {
  return namesIn(sceneName, options, ahead, true);
}

namespace {

// The file checked and parsed as the loader does it; nothing when it cannot be (the load then
// reads it itself and says why).
std::optional<SceneFilesAhead::File> parsedAhead(const std::filesystem::path& path) {
  std::string text;
  if (!Loader::readFile(path, text).empty() || !checkJsonShape(text).empty()) return std::nullopt;
  json doc = json::parse(text, nullptr, false);
  // Parsing without exceptions marks a bad document as discarded, and that must not be kept as if
  // it had been read.
  if (doc.is_discarded()) return std::nullopt;
  // The size is that of the text, the same figure the loader takes when it reads a prefab itself,
  // so the byte limit counts alike either way.
  return SceneFilesAhead::File{std::move(doc), text.size()};
}

// Every prefab `j` includes, and those they include, as far as the loader would follow them.
void readPrefabsAhead(const json& j, const SceneLoadOptions& options, SceneFilesAhead& out, std::set<std::string>& tried,
                      std::size_t depth) {
  if (j.is_array()) {
    for (const json& v : j) readPrefabsAhead(v, options, out, tried, depth);
  } else if (j.is_object()) {
    // depth counts the prefabs entered, not the JSON nesting. It starts at 0 for the scene and
    // stops at the limit prefabStack_ is held to, so the includes of a prefab at the last
    // permitted level are not read.
    if (auto p = j.find("prefab"); p != j.end() && p->is_string() && depth < kMaxPrefabDepth) {
      // This may refer into a document held in out.prefabs. It stays valid while more prefabs are
      // added, because std::map does not move its entries.
      const std::string& name = p->get_ref<const std::string&>();
      // Names are noted before the file is read, so a broken prefab is not tried twice and a cycle
      // ends. A prefab missing from the result is read by the loader when needed.
      if (isPlainSceneName(name) && tried.insert(name).second)
        if (auto file = parsedAhead(options.scenesDir / "prefabs" / (name + ".json")))
          readPrefabsAhead(out.prefabs.emplace(name, std::move(*file)).first->second.doc, options, out, tried, depth + 1);
    }
    for (const auto& [key, v] : j.items()) readPrefabsAhead(v, options, out, tried, depth);
  }
}

}  // namespace

// Parses the scene and its prefabs without building anything or reporting faults. An unusable name
// or an unreadable scene file gives a result without top, and an exception gives null;
// loadSceneFile takes both and falls back to its normal path.
std::shared_ptr<const SceneFilesAhead> readSceneFilesAhead(std::string_view sceneName, const SceneLoadOptions& options) {
  try {
    auto out = std::make_shared<SceneFilesAhead>();
    out->scene = sceneName;
    out->scenesDir = options.scenesDir;
    if (!isPlainSceneName(sceneName)) return out;
    out->top = parsedAhead(options.scenesDir / (std::string(sceneName) + ".json"));
    std::set<std::string> tried;
    if (out->top) readPrefabsAhead(out->top->doc, options, *out, tried, 0);
    return out;
  } catch (const std::exception&) {
    return nullptr;  // the load reads every file itself
  }
}

SceneProvider fileSceneProvider(SceneLoadOptions options) {
  // The provider owns its copy of the options, so it may outlive the caller's. It passes no files
  // parsed ahead, so each call reads the scene from disk again and picks up edits made since.
  return [options = std::move(options)](std::string_view name) { return loadSceneFile(name, options); };
}

}  // namespace ll
