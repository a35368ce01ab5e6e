# The browser build's libraries: static archives built by .ci/setup-web.sh with emcmake into
# LL_WEB_DEPS (build-web/deps/prefix by default). They are linked by full file name: a -l flag
# would make emcc reach for its own SDL2 port, which this toolchain cannot fetch or build.
set(LL_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH
  "Prefix holding the browser build's SDL2, SDL2_image, SDL2_ttf, freetype and Box2D")
if(NOT EXISTS "${LL_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${LL_WEB_DEPS}: run bash .ci/setup-web.sh first")
endif()

# ll_web_library(TARGET ARCHIVE [INCLUDE_DIRS ...] [LINKS ...])
function(ll_web_library target archive)
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS;LINKS" ${ARGN})
  set(file "${LL_WEB_DEPS}/lib/${archive}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: run bash .ci/setup-web.sh again")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${file}")
  target_include_directories(${target} INTERFACE ${ARG_INCLUDE_DIRS})
  if(ARG_LINKS)
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

set(sdl_include "${LL_WEB_DEPS}/include/SDL2")
ll_web_library(PkgConfig::SDL2 libSDL2.a INCLUDE_DIRS ${sdl_include})
ll_web_library(ll_web_freetype libfreetype.a)
ll_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a INCLUDE_DIRS ${sdl_include} LINKS PkgConfig::SDL2)
ll_web_library(PkgConfig::SDL2_TTF libSDL2_ttf.a INCLUDE_DIRS ${sdl_include}
  LINKS ll_web_freetype PkgConfig::SDL2)
ll_web_library(box2d::box2d libbox2d.a INCLUDE_DIRS "${LL_WEB_DEPS}/include")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${LL_WEB_DEPS}/include")

# No tests or benchmarks run inside the browser build: the browser test drives the page itself.
set(LL_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(LL_BUILD_BENCH OFF CACHE BOOL "" FORCE)
