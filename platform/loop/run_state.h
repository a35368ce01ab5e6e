#pragma once
// Run-long state: every static value that lives for one run of the app registers how to
// return to its starting value; resetRunState() does all of it (app start, tests). Values can
// also register a reader under "Class.field" so tests and scenarios can look at them, and a
// writer so scenarios can set a run up (the chosen train, say).

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <cstdio>
#include <type_traits>

namespace ll {

// Returns true so it can initialise a namespace-scope static in the registering file.
bool registerRunStateReset(std::function<void()> reset);
void resetRunState();

// A readable run-long value, e.g. "GameManager.carColorrr"; the reader writes it as text
// (ints as decimal, bools as true/false, floats with up to 6 significant digits).
bool registerRunValue(std::string name, std::function<std::string()> reader);
const std::map<std::string, std::function<std::string()>, std::less<>>& runValues();
// The matching writer: takes the value's text form (as the reader writes it) and returns false,
// leaving the value alone, when the text does not fit its type. Scenarios set up a run with it.
bool registerRunValueWriter(std::string name, std::function<bool(std::string_view)> writer);
const std::map<std::string, std::function<bool(std::string_view)>, std::less<>>& runValueWriters();

namespace detail {
template <class T>
std::string runValueText(const T& v) {
  if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
  else if constexpr (std::is_integral_v<T>) return std::to_string(v);
  else if constexpr (std::is_floating_point_v<T>) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
  } else return {};
}

// Reads the text form back: true/false, a whole decimal, or a finite decimal number.
template <class T>
bool parseRunValueText(std::string_view text, T& out) {
  const std::string s(text);
  if constexpr (std::is_same_v<T, bool>) {
    if (s != "true" && s != "false") return false;
    out = s == "true";
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = static_cast<T>(v);
    return true;
  } else return false;
}
}  // namespace detail

// A run-long value declared once: its readable name, its starting value, and it resets with
// the run. Reads and writes like the plain value:
//   static inline RunValue<int> count{"CarMakerScript.count", 0};
// Values without a text form (references) pass nullptr as the name: they reset but are not
// readable.
template <class T>
class RunValue {
 public:
  RunValue(const char* name, T start) : value_(start) {
    registerRunStateReset([this, start] { value_ = start; });
    if constexpr (std::is_arithmetic_v<T>) {
      if (name) {
        registerRunValue(name, [this] { return detail::runValueText(value_); });
        registerRunValueWriter(name, [this](std::string_view t) { return detail::parseRunValueText(t, value_); });
      }
    }
  }
  RunValue(const RunValue&) = delete;
  RunValue& operator=(const RunValue&) = delete;

  operator T&() { return value_; }
  operator const T&() const { return value_; }
  T& value() { return value_; }
  const T& value() const { return value_; }
  T* operator->() { return &value_; }
  RunValue& operator=(const T& v) {
    value_ = v;
    return *this;
  }
  RunValue& operator+=(const T& v) {
    value_ += v;
    return *this;
  }
  RunValue& operator-=(const T& v) {
    value_ -= v;
    return *this;
  }
  T& operator++() { return ++value_; }
  T operator++(int) { return value_++; }
  T& operator--() { return --value_; }
  T operator--(int) { return value_--; }

 private:
  T value_;
};

}  // namespace ll
