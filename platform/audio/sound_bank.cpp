#include "platform/audio/sound_bank.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/audio/synth.h"

namespace ll {

namespace fs = std::filesystem;

std::string SoundBank::addRecipe(const std::string& name, std::string_view jsonText) {
  SynthResult made = synthesizeText(jsonText);
  if (!made.ok()) return made.error;
  if (made.pcm.samples.empty()) return "recipe makes an empty clip";
  clips_[name] = std::move(made.pcm);
  return {};
}

std::vector<std::string> SoundBank::loadFolder(const std::string& folder) {
  std::vector<std::string> errors;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    errors.push_back(folder + ": not a folder of sound recipes");
    return errors;
  }
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) {
    errors.push_back(folder + ": cannot list the folder (" + ec.message() + ")");
    return errors;
  }
  if (files.empty()) {
    errors.push_back(folder + ": no sound recipes (*.json) found");
    return errors;
  }
  std::sort(files.begin(), files.end());  // same order, same messages, on every machine

  for (const fs::path& file : files) {
    const std::string shown = file.generic_string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      errors.push_back(shown + ": cannot open the file");
      continue;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
      errors.push_back(shown + ": cannot read the file");
      continue;
    }
    std::string error = addRecipe(file.stem().string(), text);
    if (!error.empty()) errors.push_back(shown + ": " + error);
  }
  return errors;
}

const PcmBuffer* SoundBank::find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

std::string_view SoundBank::nameOf(const PcmBuffer* clip) const {
  if (!clip) return {};
  for (const auto& [name, held] : clips_)
    if (&held == clip) return name;
  return {};
}

std::vector<std::string> SoundBank::names() const {
  std::vector<std::string> out;
  out.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) out.push_back(name);
  return out;
}

}  // namespace ll
