#pragma once
// Script classes by name: how to make one, and the actions and routines that scene data
// (buttons, animation events) may name. Each script registers itself from its own .cpp.

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/routine.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/script_fields.h"

namespace ll {

struct ScriptClass {
  std::string name;
  std::function<std::unique_ptr<Behaviour>()> create;
  std::map<std::string, std::function<void(Behaviour&)>, std::less<>> actions;
  std::map<std::string, std::function<void(Behaviour&, int)>, std::less<>> intActions;
  std::map<std::string, std::function<Routine(Behaviour&)>, std::less<>> routines;
  std::vector<FieldInfo> fields;  // scene-set fields, in declaration order
  const FieldInfo* findField(std::string_view fieldName) const;
};

class ScriptRegistry {
 public:
  static ScriptRegistry& instance();
  ScriptClass& add(std::string name, std::function<std::unique_ptr<Behaviour>()> create);
  const ScriptClass* find(std::string_view name) const;
  const std::map<std::string, ScriptClass, std::less<>>& all() const { return classes_; }

 private:
  std::map<std::string, ScriptClass, std::less<>> classes_;
};

// Typed registration helper, as game/flow/fade_button.cpp uses it:
//   registerScript<GoToNextSceneWithLoadingScript>()
//       .field("sceneNumber", &GoToNextSceneWithLoadingScript::sceneNumber)
//       .action("GoToNextScene", &GoToNextSceneWithLoadingScript::GoToNextScene);
template <class T>
struct ScriptBuilder {
  ScriptClass& cls;
  // A scene-set field; see script_fields.h for the member types a field may have.
  template <class M, class Owner>
  ScriptBuilder& field(const std::string& name, M Owner::*member) {
    assert(!detail::isReservedScriptKey(name) && "field name is used by the scene file itself");
    assert(!cls.findField(name) && "field declared twice");
    cls.fields.push_back(makeField<T>(name, member));
    return *this;
  }
  ScriptBuilder& action(const std::string& name, void (T::*fn)()) {
    cls.actions[name] = [fn](Behaviour& b) { (static_cast<T&>(b).*fn)(); };
    return *this;
  }
  ScriptBuilder& intAction(const std::string& name, void (T::*fn)(int)) {
    cls.intActions[name] = [fn](Behaviour& b, int v) { (static_cast<T&>(b).*fn)(v); };
    return *this;
  }
  ScriptBuilder& routine(const std::string& name, Routine (T::*fn)()) {
    cls.routines[name] = [fn](Behaviour& b) { return (static_cast<T&>(b).*fn)(); };
    return *this;
  }
};

template <class T>
ScriptBuilder<T> registerScript(std::string name) {
  ScriptClass& c = ScriptRegistry::instance().add(std::move(name), [] { return std::make_unique<T>(); });
  return ScriptBuilder<T>{c};
}

// The usual form: the class is registered under its own kName, so the name is written once.
template <class T>
ScriptBuilder<T> registerScript() {
  return registerScript<T>(std::string(T::kName));
}

// Base for a script class T with a static `kName`: gives typeName() and clone().
template <class T>
class Script : public Behaviour {
 public:
  std::string_view typeName() const override { return T::kName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

}  // namespace ll
