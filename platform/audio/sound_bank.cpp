#include "platform/audio/sound_bank.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/audio/synth.h"

namespace ll {

namespace fs = std::filesystem;

namespace {

// Reads and synthesises one recipe file.
SynthResult synthesizeFile(const fs::path& file) {
  SynthResult out;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out.error = "cannot open the file";
    return out;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    out.error = "cannot read the file";
    return out;
  }
  out = synthesizeText(text);
  if (out.ok() && out.pcm.samples.empty()) out.error = "recipe makes an empty clip";
  return out;
}

}  // namespace

std::string SoundBank::addRecipe(const std::string& name, std::string_view jsonText) {
  SynthResult made = synthesizeText(jsonText);
  if (!made.ok()) return made.error;
  if (made.pcm.samples.empty()) return "recipe makes an empty clip";
  Clip& clip = clips_[name];
  clip.pcm = std::move(made.pcm);
  clip.state.store(ClipState::Made, std::memory_order_release);
  return {};
}

std::vector<std::string> SoundBank::planFolder(const std::string& folder) {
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
  for (const fs::path& file : files)
    planned_.push_back({file.generic_string(), &clips_[file.stem().string()], planned_.size()});
  return errors;
}

std::string SoundBank::make(const Planned& p) {
  SynthResult made = synthesizeFile(p.file);
  Clip& clip = *p.clip;
  if (!made.ok()) {
    // A clip made before (a reload) stays as it was; a new one will never be made.
    if (clip.state.load(std::memory_order_relaxed) != ClipState::Made)
      clip.state.store(ClipState::Failed, std::memory_order_release);
    return made.error;
  }
  clip.pcm = std::move(made.pcm);
  clip.state.store(ClipState::Made, std::memory_order_release);  // publishes the samples
  return {};
}

std::vector<std::string> SoundBank::makePlanned(const std::vector<std::string>& first) {
  std::vector<Planned> work = std::move(planned_);
  planned_.clear();
  // The names in `first`, in that order, then the rest in file order.
  auto rank = [&first, this](const Planned& p) {
    for (std::size_t i = 0; i < first.size(); ++i)
      if (nameOf(&p.clip->pcm) == first[i]) return i;
    return first.size();
  };
  std::stable_sort(work.begin(), work.end(), [&rank](const Planned& a, const Planned& b) { return rank(a) < rank(b); });
  std::vector<std::pair<std::size_t, std::string>> failures;
  for (const Planned& p : work)
    if (std::string error = make(p); !error.empty()) failures.emplace_back(p.order, p.file + ": " + error);
  std::sort(failures.begin(), failures.end());
  std::vector<std::string> errors;
  for (auto& [order, text] : failures) errors.push_back(std::move(text));
  return errors;
}

std::vector<std::string> SoundBank::loadFolder(const std::string& folder) {
  std::vector<std::string> errors = planFolder(folder);
  if (!errors.empty()) return errors;
  errors = makePlanned();
  // Nothing else reads the bank now: the clips that failed go, so they are not found or listed.
  std::erase_if(clips_, [](const auto& entry) { return entry.second.state.load() == ClipState::Failed; });
  return errors;
}

const SoundBank::Clip* SoundBank::clipOf(const PcmBuffer& pcm) const {
  for (const auto& [name, clip] : clips_)
    if (&clip.pcm == &pcm) return &clip;
  return nullptr;
}

const PcmBuffer* SoundBank::find(std::string_view name) const {
  auto it = clips_.find(name);
  if (it == clips_.end() || it->second.state.load(std::memory_order_acquire) == ClipState::Failed) return nullptr;
  return &it->second.pcm;
}

SoundBank::ClipState SoundBank::state(const PcmBuffer& pcm) const {
  const Clip* clip = clipOf(pcm);
  return clip ? clip->state.load(std::memory_order_acquire) : ClipState::Made;
}

std::string_view SoundBank::nameOf(const PcmBuffer* clip) const {
  if (!clip) return {};
  for (const auto& [name, held] : clips_)
    if (&held.pcm == clip) return name;
  return {};
}

std::vector<std::string> SoundBank::names() const {
  std::vector<std::string> out;
  out.reserve(clips_.size());
  for (const auto& [name, clip] : clips_)
    if (clip.state.load(std::memory_order_acquire) != ClipState::Failed) out.push_back(name);
  return out;
}

}  // namespace ll
