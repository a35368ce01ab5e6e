#include "platform/render/sdl_texture_store.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/log/log.h"

namespace ll {

namespace {

struct Decoded {
  std::string name;
  std::string file;
  SDL_Surface* surface = nullptr;
  std::string error;
  std::uintmax_t bytes = 0;
  bool opaque = false;
  bool white = false;
  float storedScale = 1;
};

// The scale a picture is stored at, from <name>.scale beside <name>.png; 1 without one (or
// with one that does not hold a scale from 0.01 to 1).
float storedScaleOf(const std::string& pngFile) {
  std::string file = pngFile;
  if (file.size() > 4) file.replace(file.size() - 4, 4, ".scale");
  std::FILE* f = std::fopen(file.c_str(), "r");
  if (!f) return 1;
  float s = 1;
  const bool read = std::fscanf(f, "%f", &s) == 1;
  std::fclose(f);
  return read && s >= 0.01f && s <= 1.0f ? s : 1.0f;
}

// True when no pixel of the ARGB8888 surface lets anything show through.
bool allOpaque(const SDL_Surface& s) {
  if (s.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  for (int y = 0; y < s.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
    for (int x = 0; x < s.w; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

// True when every pixel of the ARGB8888 surface is opaque white.
bool allWhite(const SDL_Surface& s) {
  if (s.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  for (int y = 0; y < s.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
    for (int x = 0; x < s.w; ++x)
      if (row[x] != 0xFFFFFFFFu) return false;
  }
  return true;
}

}  // namespace

// Decoding is the slow part of loading; the files are independent, so it runs in parallel,
// biggest files first, each worker taking the next file left. Each picture is also converted
// to the renderers' usual pixel format there, so making the texture is a plain copy. Textures
// are then made on the thread that owns the renderer.
struct PictureDecodeJob::State {
  std::vector<Decoded> items;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> finished{0};
  std::vector<SDL_Thread*> threads;
  bool adopted = false;
  // No worker threads to be had (the browser build): each picture is decoded as its texture is
  // made, so the memory holds one decoded picture at a time rather than all of them.
  bool decodeWhenMade = false;

  void wait() {
    for (SDL_Thread* t : threads) SDL_WaitThread(t, nullptr);
    threads.clear();
  }
  ~State() {
    wait();
    for (Decoded& d : items)
      if (d.surface) SDL_FreeSurface(d.surface);
  }
};

namespace {

constexpr Uint32 kDecodeFormat = SDL_PIXELFORMAT_ARGB8888;

void decode(Decoded& d) {
  d.surface = IMG_Load(d.file.c_str());
  if (!d.surface) {
    d.error = IMG_GetError();
    return;
  }
  if (d.surface->format->format != kDecodeFormat) {
    if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(d.surface, kDecodeFormat, 0)) {
      SDL_FreeSurface(d.surface);
      d.surface = converted;
    }
  }
  // Also for a picture that came out in the renderers' format already.
  d.opaque = allOpaque(*d.surface);
  d.white = d.opaque && allWhite(*d.surface);
  d.storedScale = storedScaleOf(d.file);
}

int decodeWorker(void* data) {
  PictureDecodeJob::State& job = *static_cast<PictureDecodeJob::State*>(data);
  for (std::size_t i = job.next++; i < job.items.size(); i = job.next++) {
    decode(job.items[i]);
    job.finished.fetch_add(1, std::memory_order_release);
  }
  return 0;
}

// Sorts the work biggest first and starts SDL's own threads on it (so SDL frees what it keeps
// per thread, its error text, when they end); with one picture it is decoded right here, and
// without threads each one as its texture is made.
void startDecoding(PictureDecodeJob::State& job, bool onWorkers) {
  IMG_Init(IMG_INIT_PNG);  // once, before any thread decodes
  for (Decoded& d : job.items) {
    std::error_code sizeError;  // an unreadable size only loses its place in the queue
    const std::uintmax_t bytes = std::filesystem::file_size(d.file, sizeError);
    d.bytes = sizeError ? 0 : bytes;
  }
  std::sort(job.items.begin(), job.items.end(), [](const Decoded& a, const Decoded& b) { return a.bytes > b.bytes; });
  const int workers = std::clamp(SDL_GetCPUCount(), 1, std::min<int>(8, static_cast<int>(job.items.size())));
  if (job.items.size() > 1 || (onWorkers && !job.items.empty()))
    for (int w = 0; w < workers; ++w)
      if (SDL_Thread* t = SDL_CreateThread(decodeWorker, "ll-decode", &job)) job.threads.push_back(t);
  if (job.items.size() == 1 && !onWorkers) decodeWorker(&job);
  else if (job.threads.empty()) job.decodeWhenMade = true;
}

}  // namespace

PictureDecodeJob::PictureDecodeJob(const std::filesystem::path& artDir, const std::vector<std::string>& names,
                                   bool onWorkers)
    : state_(std::make_unique<State>()) {
  for (const std::string& n : names) state_->items.push_back({n, (artDir / (n + ".png")).string()});
  startDecoding(*state_, onWorkers);
}

PictureDecodeJob::~PictureDecodeJob() = default;

bool PictureDecodeJob::done() const {
  return state_->decodeWhenMade || state_->finished.load(std::memory_order_acquire) == state_->items.size();
}

SdlTextureStore::~SdlTextureStore() { clear(); }

void SdlTextureStore::clear() {
  ahead_.reset();
  aheadNames_.clear();
  for (auto& [name, e] : textures_) SDL_DestroyTexture(e.info.texture);
  textures_.clear();
  failed_.clear();
  ++generation_;
}

std::string SdlTextureStore::index(const std::filesystem::path& artDir) {
  clear();
  files_.clear();
  artDir_ = artDir;
  std::error_code ec;
  if (!std::filesystem::is_directory(artDir, ec)) return "no art folder at " + artDir.string();
  for (const auto& entry : std::filesystem::directory_iterator(artDir, ec))
    if (entry.path().extension() == ".png") files_.insert(entry.path().stem().string());
  if (ec) return "cannot list " + artDir.string() + ": " + ec.message();
  return {};
}

std::string SdlTextureStore::make(PictureDecodeJob::State& job) {
  job.wait();
  job.adopted = true;
  std::string error;
  for (Decoded& d : job.items) {
    if (job.decodeWhenMade) decode(d);
    std::string problem;
    if (!d.surface) {
      problem = "art/" + d.name + ".png: cannot be read (" + d.error + ")";
    } else if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, d.surface)) {
      ++made_;
      ++generation_;
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      Entry& e = textures_[d.name];
      if (e.info.texture) SDL_DestroyTexture(e.info.texture);
      e = {{t, d.surface->w, d.surface->h, d.storedScale, d.opaque, d.white}, 0, named_.count(d.name) > 0};  // not drawn yet
    } else {
      problem = "art/" + d.name + ".png: no texture (" + std::string(SDL_GetError()) + ")";
    }
    if (!problem.empty()) {
      failed_.insert(d.name);
      if (error.empty()) error = problem;
    }
    if (d.surface) SDL_FreeSurface(d.surface);
    d.surface = nullptr;
  }
  return error;
}

std::string SdlTextureStore::adopt(PictureDecodeJob& job) { return make(*job.state_); }

void SdlTextureStore::adoptAhead() {
  const std::unique_ptr<PictureDecodeJob> job = std::move(ahead_);
  if (std::string e = make(*job->state_); !e.empty()) log::warning(e);
}

void SdlTextureStore::decodeAhead(const std::set<std::string, std::less<>>& names) {
  aheadNames_ = names;
  aheadAt_ = frame_ + kAheadAfterFrames;
}

std::string SdlTextureStore::load(const std::set<std::string, std::less<>>& names) {
  // A frame that draws a picture still decoding ahead waits for that job rather than decoding
  // the picture again.
  if (ahead_)
    for (const Decoded& d : ahead_->state_->items)
      if (names.count(d.name)) {
        adoptAhead();
        break;
      }
  std::vector<std::string> wanted;
  for (const std::string& n : names)
    if (files_.count(n) && !textures_.count(n)) wanted.push_back(n);
  if (wanted.empty()) return {};
  PictureDecodeJob job(artDir_, wanted);
  return adopt(job);
}

std::string SdlTextureStore::loadFolder(const std::filesystem::path& artDir) {
  if (std::string e = index(artDir); !e.empty()) return e;
  std::string error = load(files_);
  if (!error.empty()) clear();
  return error;
}

void SdlTextureStore::keepOnly(const std::set<std::string, std::less<>>& names) {
  ahead_.reset();  // the last scene's: not wanted now
  aheadNames_.clear();
  named_ = names;
  scene_ = true;
  for (auto it = textures_.begin(); it != textures_.end();) {
    it->second.named = names.count(it->first) > 0;
    if (!it->second.named && it->second.lastUsed + 1 < frame_) {
      SDL_DestroyTexture(it->second.info.texture);
      it = textures_.erase(it);
      ++generation_;
    } else {
      ++it;
    }
  }
}

void SdlTextureStore::endFrame() {
  ++frame_;
  if (ahead_ && ahead_->done()) {
    adoptAhead();
  } else if (!ahead_ && !aheadNames_.empty() && frame_ >= aheadAt_) {
    std::vector<std::string> wanted;
    for (const std::string& n : aheadNames_)
      if (loadable(n)) wanted.push_back(n);
    aheadNames_.clear();
    if (!wanted.empty()) ahead_ = std::make_unique<PictureDecodeJob>(artDir_, wanted, true);
  }
  if (!scene_) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!it->second.named && it->second.lastUsed + kUnnamedKeepFrames < frame_) {
      SDL_DestroyTexture(it->second.info.texture);
      it = textures_.erase(it);
      ++generation_;
    } else {
      ++it;
    }
  }
}

const TextureInfo* SdlTextureStore::acquire(std::string_view name) {
  auto it = textures_.find(name);
  if (it == textures_.end() && ahead_) {
    for (const Decoded& d : ahead_->state_->items)
      if (d.name == name) {
        adoptAhead();
        it = textures_.find(name);
        break;
      }
  }
  if (it == textures_.end()) {
    auto file = files_.find(name);
    if (file == files_.end() || failed_.count(name)) return nullptr;
    PictureDecodeJob job(artDir_, {*file});
    if (std::string e = make(*job.state_); !e.empty()) log::warning(e);
    it = textures_.find(name);
    if (it == textures_.end()) return nullptr;
  }
  it->second.lastUsed = frame_;
  return &it->second.info;
}

const TextureInfo* SdlTextureStore::use(std::string_view name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) return nullptr;
  it->second.lastUsed = frame_;
  return &it->second.info;
}

bool SdlTextureStore::loadable(std::string_view name) const {
  return !textures_.count(name) && files_.count(name) && !failed_.count(name);
}

const TextureInfo* SdlTextureStore::find(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : &it->second.info;
}

}  // namespace ll
