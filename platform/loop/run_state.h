#pragma once
// Run-long state: every static value that lives for one run of the app registers how to
// return to its starting value; resetRunState() does all of it (app start, tests). Values can
// also register a reader under "Class.field" so tests and scenarios can look at them.

#include <charconv>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace ll {

// Returns true so it can initialise a namespace-scope static in the registering file.
bool registerRunStateReset(std::function<void()> reset);
void resetRunState();

// A readable run-long value, e.g. "GameManager.carColorrr"; the reader writes it as text
// (ints as decimal, bools as true/false, floats with up to 6 significant digits).
bool registerRunValue(std::string name, std::function<std::string()> reader);
const std::map<std::string, std::function<std::string()>, std::less<>>& runValues();
// A writable run-long value under the same name: the writer takes the text form and returns
// false (changing nothing) when the text does not fit the value's type. Scenarios use it to set
// up a run as the game's own flow would (the chosen train, say).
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

// Reads the text form back: ints in decimal, bools as true/false, floats as numbers.
template <class T>
bool parseRunValueText(std::string_view text, T& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  if constexpr (std::is_same_v<T, bool>) {
    if (text != "true" && text != "false") return false;
    out = text == "true";
    return true;
#if !defined(__cpp_lib_to_chars)
  } else if constexpr (std::is_floating_point_v<T>) {
    // The browser toolchain's libc++ has no from_chars for floating point: strtod, held to
    // the same text (no leading space or '+', every character used).
    if (b == e || *b == ' ' || *b == '\t' || *b == '+') return false;
    const std::string copy(text);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = static_cast<T>(v);
    return true;
#endif
  } else if constexpr (std::is_arithmetic_v<T>) {
    T v{};
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || b == e) return false;
    out = v;
    return true;
  } else {
    return false;
  }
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
        registerRunValueWriter(name, [this](std::string_view text) { return detail::parseRunValueText(text, value_); });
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
