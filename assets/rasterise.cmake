# Turns one SVG into a PNG at the SVG's own pixel size, or smaller where its root element says
# data-stored-scale="S" (0 < S < 1: a big soft picture, a sky or a card, stored at S times its
# size); then <name>.scale beside the PNG holds S, so the game draws it at its full size.
# Usage: cmake -DRSVG=<rsvg-convert> -DSVG=<in.svg> -DPNG=<out.png> -P rasterise.cmake
# Fails, naming the SVG, when the converter fails or leaves no (or an empty) PNG behind.
foreach(var RSVG SVG PNG)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "rasterise.cmake: ${var} is not set")
  endif()
endforeach()

get_filename_component(out_dir "${PNG}" DIRECTORY)
get_filename_component(name "${PNG}" NAME_WE)
set(scale_file "${out_dir}/${name}.scale")
file(MAKE_DIRECTORY "${out_dir}")
file(REMOVE "${PNG}" "${scale_file}")

file(READ "${SVG}" svg_head LIMIT 4000)  # the root element opens the file
set(zoom "")
if(svg_head MATCHES "data-stored-scale=\"(0?\\.[0-9]+)\"")
  set(zoom "--zoom=${CMAKE_MATCH_1}")
  file(WRITE "${scale_file}" "${CMAKE_MATCH_1}\n")
endif()

execute_process(
  COMMAND "${RSVG}" --format=png ${zoom} --output "${PNG}" "${SVG}"
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)

if(NOT result EQUAL 0)
  file(REMOVE "${PNG}")
  message(FATAL_ERROR "Could not rasterise ${SVG} (rsvg-convert: ${result}): ${errors}")
endif()
if(NOT EXISTS "${PNG}")
  message(FATAL_ERROR "Rasterising ${SVG} produced no PNG")
endif()
file(SIZE "${PNG}" png_size)
if(png_size EQUAL 0)
  file(REMOVE "${PNG}")
  message(FATAL_ERROR "Rasterising ${SVG} produced an empty PNG")
endif()
