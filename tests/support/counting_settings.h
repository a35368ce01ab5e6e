#pragma once
// Settings in memory that count their writes, so a test can tell a key was not written again.

#include <map>
#include <string>
#include <string_view>

#include "platform/services/settings.h"

namespace ll::test {

class CountingSettings final : public SettingsStore {
 public:
  int getInt(std::string_view k) const override { return inner.getInt(k); }
  void setInt(std::string_view k, int v) override {
    ++writes[std::string(k)];
    inner.setInt(k, v);
  }
  bool hasKey(std::string_view k) const override { return inner.hasKey(k); }
  void apply(const SettingsChange& c) override {
    for (const auto& [k, v] : c.set) ++writes[k];
    for (const std::string& k : c.remove) ++writes[k];
    ++changes;
    inner.apply(c);
  }
  MemorySettings inner;
  std::map<std::string, int> writes;
  int changes = 0;  // calls of apply
};

}  // namespace ll::test
