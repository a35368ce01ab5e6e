#include "platform/render/sdl_texture_store.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <vector>

namespace ll {

namespace {

struct Decoded {
  std::string name;
  std::string file;
  SDL_Surface* surface = nullptr;
  std::string error;
  std::uintmax_t bytes = 0;
};

// Decoding is the slow part of start-up; the files are independent, so it runs in parallel,
// biggest files first, each worker taking the next file left. Each picture is also converted
// to the renderer's own pixel format there, so making the texture is a plain copy. Textures
// are then made on the calling thread, which owns the renderer.
struct DecodeJob {
  std::vector<Decoded>* items;
  std::atomic<std::size_t>* next;
  Uint32 format;
};

int decodeWorker(void* data) {
  const DecodeJob& job = *static_cast<const DecodeJob*>(data);
  for (std::size_t i = (*job.next)++; i < job.items->size(); i = (*job.next)++) {
    Decoded& d = (*job.items)[i];
    d.surface = IMG_Load(d.file.c_str());
    if (!d.surface) {
      d.error = IMG_GetError();
    } else if (job.format != SDL_PIXELFORMAT_UNKNOWN && d.surface->format->format != job.format) {
      if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(d.surface, job.format, 0)) {
        SDL_FreeSurface(d.surface);
        d.surface = converted;
      }
    }
  }
  return 0;
}

// SDL's own threads, so SDL frees what it keeps per thread (its error text) when they end.
void decodeAll(std::vector<Decoded>& items, Uint32 format) {
  const int workers = std::clamp(SDL_GetCPUCount(), 1, 8);
  std::atomic<std::size_t> next{0};
  DecodeJob job{&items, &next, format};
  std::vector<SDL_Thread*> threads;
  for (int w = 0; w < workers; ++w)
    if (SDL_Thread* t = SDL_CreateThread(decodeWorker, "ll-decode", &job)) threads.push_back(t);
  if (threads.empty()) decodeWorker(&job);  // no threads to be had: decode here
  for (SDL_Thread* t : threads) SDL_WaitThread(t, nullptr);
}

// The renderer's first texture format that keeps alpha, or unknown to leave pictures as read.
Uint32 textureFormat(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return SDL_PIXELFORMAT_UNKNOWN;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    const Uint32 f = info.texture_formats[i];
    if (SDL_ISPIXELFORMAT_ALPHA(f) && !SDL_ISPIXELFORMAT_FOURCC(f)) return f;
  }
  return SDL_PIXELFORMAT_UNKNOWN;
}

}  // namespace

SdlTextureStore::~SdlTextureStore() { clear(); }

void SdlTextureStore::clear() {
  for (auto& [name, info] : textures_) SDL_DestroyTexture(info.texture);
  textures_.clear();
}

std::string SdlTextureStore::loadFolder(const std::filesystem::path& artDir) {
  clear();
  std::error_code ec;
  if (!std::filesystem::is_directory(artDir, ec))
    return "no art folder at " + artDir.string();
  IMG_Init(IMG_INIT_PNG);  // once, before any thread decodes

  std::vector<Decoded> items;
  for (const auto& entry : std::filesystem::directory_iterator(artDir, ec)) {
    if (entry.path().extension() != ".png") continue;
    std::error_code sizeError;  // an unreadable size only loses its place in the queue
    const std::uintmax_t bytes = entry.file_size(sizeError);
    items.push_back({entry.path().stem().string(), entry.path().string(), nullptr, {}, sizeError ? 0 : bytes});
  }
  if (ec) return "cannot list " + artDir.string() + ": " + ec.message();
  std::sort(items.begin(), items.end(), [](const Decoded& a, const Decoded& b) { return a.bytes > b.bytes; });
  decodeAll(items, textureFormat(renderer_));

  std::string error;
  for (Decoded& d : items) {
    if (error.empty()) {
      if (!d.surface) {
        error = "art/" + d.name + ".png: cannot be read (" + d.error + ")";
      } else if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, d.surface)) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        textures_[d.name] = {t, d.surface->w, d.surface->h};
      } else {
        error = "art/" + d.name + ".png: no texture (" + std::string(SDL_GetError()) + ")";
      }
    }
    if (d.surface) SDL_FreeSurface(d.surface);
  }
  if (!error.empty()) clear();
  return error;
}

const TextureInfo* SdlTextureStore::find(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : &it->second;
}

}  // namespace ll
