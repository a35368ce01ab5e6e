/*
 * Keeps script classes in one map by name, and lets a behaviour find its own class through
 * typeName() to run a routine or action named in text.
 */
#include "platform/scene/script_registry.h"

#include "platform/log/log.h"

namespace ll {

// Built on first use, so scripts that register from other .cpp files during static initialisation
// find it ready.
ScriptRegistry& ScriptRegistry::instance() {
  static ScriptRegistry registry;
  return registry;
}

ScriptClass& ScriptRegistry::add(std::string name, std::function<std::unique_ptr<Behaviour>()> create) {
  // Registering a name again starts its class afresh.
  ScriptClass& c = classes_[name];
  // The map entry stays in place, so references handed out earlier now see the emptied class.
  c = ScriptClass{};
  c.name = std::move(name);
  c.create = std::move(create);
  return c;
}

const FieldInfo* ScriptClass::findField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const ScriptClass* ScriptRegistry::find(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

bool Behaviour::startRoutine(std::string_view name) {
  const ScriptClass* c = ScriptRegistry::instance().find(typeName());
  if (!c) return false;
  auto it = c->routines.find(name);
  if (it == c->routines.end()) return false;
  startRoutine(it->second(*this));
  return true;
}

// False means an unregistered class or an unknown name; intActions is not searched.
bool Behaviour::invokeAction(std::string_view name) {
  const ScriptClass* c = ScriptRegistry::instance().find(typeName());
  if (!c) return false;
  auto it = c->actions.find(name);
  if (it == c->actions.end()) return false;
  it->second(*this);
  return true;
}

}  // namespace ll
