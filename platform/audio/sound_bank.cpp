/*
 * Turns recipe files into named clips held in one map, either in one go through loadFolder or in
 * two steps, planFolder and then makePlanned. Planning puts an entry in the map for every recipe,
 * so making and asking work on entries already in place. Each clip carries two atomics: step
 * settles which thread makes it, and state tells readers that its samples are complete. Problems
 * come back as text, except that a kept clip failing in makeKept is logged.
 */
#include "platform/audio/sound_bank.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/audio/synth.h"
#include "platform/log/log.h"

namespace ll {

namespace fs = std::filesystem;

namespace {

// A recipe read and checked, its clip not made yet.
struct Checked {
  // Stays at its defaults when error is set.
  RecipeDef recipe;
  std::string error;  // empty when the recipe is good
};

Checked checkText(std::string_view text) {
  Checked out;
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    out.error = std::string("not valid JSON: ") + e.what();
    return out;
  }
  RecipeResult parsed = parseRecipe(json);
  // A valid recipe can still round to no samples: a length of 0.00001 s at 44100 Hz is 0.441 of a
  // sample, so clipFrames gives 0.
  if (!parsed.ok()) out.error = std::move(parsed.error);
  else if (clipFrames(parsed.recipe) == 0) out.error = "recipe makes an empty clip";
  else out.recipe = std::move(parsed.recipe);
  return out;
}

Checked checkFile(const fs::path& file) {
  Checked out;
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
  return checkText(text);
}

// The clip of a checked recipe, as the game holds it (a long loop as a stream).
SynthResult clipFrom(const RecipeDef& recipe) {
  // Exceptions end here as error text, so a recipe that cannot be rendered fails alone and the
  // other planned clips are still made.
  SynthResult out;
  try {
    out.pcm = clipOf(recipe);
  } catch (const std::exception& e) {
    out.error = std::string("recipe: ") + e.what();
  }
  return out;
}

}  // namespace

SoundBank::~SoundBank() = default;

void SoundBank::clear() {
  clips_.clear();
  // The planned entries point into clips_, so they must go together with it.
  planned_.clear();
}

std::string SoundBank::addRecipe(const std::string& name, std::string_view jsonText) {
  Checked checked = checkText(jsonText);
  if (!checked.error.empty()) return checked.error;
  SynthResult made = clipFrom(checked.recipe);
  if (!made.ok()) return made.error;
  // The entry is touched after the recipe has been checked and made, so a failure leaves an older
  // clip of this name intact and adds no empty one.
  Clip& clip = clips_[name];
  clip.pcm = std::move(made.pcm);
  clip.recipe.reset();
  clip.step.store(kMade);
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
  // The stem is the clip's name: pop.json becomes "pop". A name already in the map gives its
  // existing clip, so pointers to it stay good across a reload.
  for (const fs::path& file : files)
    planned_.push_back({file.generic_string(), &clips_[file.stem().string()], planned_.size()});
  return errors;
}

std::string SoundBank::make(const Planned& p, bool keep) {
  Checked checked = checkFile(p.file);
  Clip& clip = *p.clip;
  SynthResult made;
  // Made into a local first, so a failed reload does not disturb the samples the clip already has.
  if (checked.error.empty() && !keep) made = clipFrom(checked.recipe);
  const std::string error = checked.error.empty() ? made.error : checked.error;
  if (!error.empty()) {
    // A clip made before (a reload) stays as it was; a new one will never be made.
    if (clip.state.load(std::memory_order_relaxed) != ClipState::Made) {
      clip.step.store(kFailed);
      clip.state.store(ClipState::Failed, std::memory_order_release);
    }
    return error;
  }
  if (keep) {
    if (clip.state.load(std::memory_order_relaxed) == ClipState::Made) return {};  // a reload: kept as it was
    clip.recipe = std::make_unique<RecipeDef>(std::move(checked.recipe));
    clip.step.store(kKept);  // publishes the recipe to find()
    if (clip.asked.load()) makeKept(clip);  // asked for while its recipe was being read
    return {};
  }
  clip.pcm = std::move(made.pcm);
  clip.step.store(kMade);
  clip.state.store(ClipState::Made, std::memory_order_release);  // publishes the samples
  return {};
}

void SoundBank::makeKept(Clip& clip) {
  unsigned char kept = kKept;
  // The exchange lets one thread through from kKept to kMaking; that thread alone may then use the
  // recipe and write pcm. A loser returns at once, perhaps before the clip is made.
  if (!clip.step.compare_exchange_strong(kept, kMaking)) return;  // made, or being made
  SynthResult made = clipFrom(*clip.recipe);
  clip.recipe.reset();
  if (!made.ok()) {
    log::warning("sound bank: a sound could not be made (" + made.error + ")");
    clip.step.store(kFailed);
    clip.state.store(ClipState::Failed, std::memory_order_release);
    return;
  }
  clip.pcm = std::move(made.pcm);
  clip.step.store(kMade);
  clip.state.store(ClipState::Made, std::memory_order_release);
}

std::vector<std::string> SoundBank::makePlanned(const std::vector<std::string>& first, Rest rest) {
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
  for (const Planned& p : work) {
    // With an empty `first` every clip ranks 0, equal to first.size(), so WhenAsked then keeps
    // them all.
    const bool keep = rest == Rest::WhenAsked && rank(p) == first.size();
    if (std::string error = make(p, keep); !error.empty()) failures.emplace_back(p.order, p.file + ": " + error);
  }
  // The work ran in rank order; sorting by the stored order puts the messages back in file name
  // order.
  std::sort(failures.begin(), failures.end());
  std::vector<std::string> errors;
  for (auto& [order, text] : failures) errors.push_back(std::move(text));
  return errors;
}

std::vector<std::string> SoundBank::loadFolder(const std::string& folder) {
  std::vector<std::string> errors = planFolder(folder);
  // planFolder reports errors before it plans any file, so returning here leaves nothing of this
  // folder half planned.
  if (!errors.empty()) return errors;
  errors = makePlanned();
  // Nothing else reads the bank now: the clips that failed go, so they are not found or listed.
  std::erase_if(clips_, [](const auto& entry) { return entry.second.state.load() == ClipState::Failed; });
  return errors;
}

// Matches by address, not content: a copy of a held clip is not found.
const SoundBank::Clip* SoundBank::clipOf(const PcmBuffer& pcm) const {
  for (const auto& [name, clip] : clips_)
    if (&clip.pcm == &pcm) return &clip;
  return nullptr;
}

const PcmBuffer* SoundBank::find(std::string_view name) const {
  auto it = clips_.find(name);
  if (it == clips_.end()) return nullptr;
  Clip& clip = it->second;
  if (clip.step.load() != kMade) {
    // The order matters: asked is set before step is read again, while make() stores kKept before
    // it reads asked. At least one side therefore sees the other, and if both do, the exchange in
    // makeKept picks one.
    clip.asked.store(true);
    if (clip.step.load() == kKept) makeKept(clip);
  }
  if (clip.state.load(std::memory_order_acquire) == ClipState::Failed) return nullptr;
  // May still be waiting, so the caller has to check made() before reading samples.
  return &clip.pcm;
}

SoundBank::ClipState SoundBank::state(const PcmBuffer& pcm) const {
  const Clip* clip = clipOf(pcm);
  return clip ? clip->state.load(std::memory_order_acquire) : ClipState::Made;
}

// The view points at the map's own key, so it lasts as long as the entry does.
std::string_view SoundBank::nameOf(const PcmBuffer* clip) const {
  if (!clip) return {};
  for (const auto& [name, held] : clips_)
    if (&held.pcm == clip) return name;
  return {};
}

std::size_t SoundBank::samplesHeld() const {
  std::size_t n = 0;
  // The acquire load pairs with the release store made after pcm was filled, so samples is not
  // read while another thread is still writing it.
  for (const auto& [name, clip] : clips_)
    if (clip.state.load(std::memory_order_acquire) == ClipState::Made) n += clip.pcm.samples.size();
  return n;
}

std::vector<std::string> SoundBank::names() const {
  std::vector<std::string> out;
  out.reserve(clips_.size());
  // Clips still waiting are listed too, and the map's key order makes the result sorted.
  for (const auto& [name, clip] : clips_)
    if (clip.state.load(std::memory_order_acquire) != ClipState::Failed) out.push_back(name);
  return out;
}

}  // namespace ll
