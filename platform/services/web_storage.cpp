#include "platform/services/web_storage.h"

#include <emscripten.h>

#include <cstdlib>

namespace ll {

namespace {

// Every storage call is wrapped: merely touching window.localStorage throws where storage is
// turned off, and setItem throws QuotaExceededError when it is full.
EM_JS(char*, ll_web_storage_get, (const char* key), {
  try {
    var value = window.localStorage.getItem(UTF8ToString(key));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, ll_web_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

}  // namespace

std::optional<std::string> WebStorageSlot::read() {
  char* value = ll_web_storage_get(key_.c_str());
  if (!value) return std::nullopt;
  std::string text(value);
  std::free(value);
  return text;
}

bool WebStorageSlot::write(const std::string& text) { return ll_web_storage_set(key_.c_str(), text.c_str()) != 0; }

void WebStorageSlot::setAside(const std::string& text) {
  ll_web_storage_set((key_ + ".damaged").c_str(), text.c_str());
}

}  // namespace ll
