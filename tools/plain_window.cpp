// plain-window: the yardstick for the game's cold start. A plain SDL program that does what the
// game's first frame cannot do without: it starts the same SDL subsystems, opens the same window
// with the same renderer, loads the pictures named on the command line from the art folder,
// draws each of them once and presents that frame. With --frames N it keeps presenting the same
// frame N times (vsync-paced, as the game), so its peak memory can be read over the same span.
// Given one name it is the light yardstick: window, renderer and one sprite, what any SDL game
// waits for. With --timing it prints the clock times of its first and last present.
//
//   plain-window ART_DIR [--frames N] [--timing] NAME...   (NAME: a picture file name without .png)

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
long long wallMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: plain-window ART_DIR [--frames N] [--timing] NAME...\n", stderr);
    return 2;
  }
  const std::string art = argv[1];
  long frames = 1;
  bool timing = false;
  std::vector<std::string> names;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::max(1L, std::atol(argv[++i]));
    else if (std::strcmp(argv[i], "--timing") == 0) timing = true;
    else names.emplace_back(argv[i]);
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "plain-window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "plain-window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0)
    std::printf("renderer: %s, vsync %s\n", info.name, (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "on" : "off");
  IMG_Init(IMG_INIT_PNG);
  std::vector<SDL_Texture*> textures;
  for (const std::string& n : names) {
    SDL_Surface* s = IMG_Load((art + "/" + n + ".png").c_str());
    if (!s) {
      std::fprintf(stderr, "plain-window: %s.png: %s\n", n.c_str(), IMG_GetError());
      return 1;
    }
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s)) textures.push_back(t);
    SDL_FreeSurface(s);
  }
  long long lastPresent = 0;
  for (long f = 0; f < frames; ++f) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 0x9E, 0xD8, 0xF5, 0xFF);
    SDL_RenderClear(renderer);
    int x = 0;
    for (SDL_Texture* t : textures) {
      int w = 0, h = 0;
      SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
      const SDL_Rect dst{x % 1280, (x / 1280) * 40, w, h};
      SDL_RenderCopy(renderer, t, nullptr, &dst);
      x += 64;
    }
    SDL_RenderPresent(renderer);
    if (timing) lastPresent = wallMicros();
    if (timing && f == 0) std::printf("first present: %lld us\n", lastPresent);
  }
  if (timing) {
    std::printf("last present: %lld us\n", lastPresent);
    std::fflush(stdout);
  }
  for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  IMG_Quit();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
