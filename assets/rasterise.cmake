# Turns one SVG into a PNG at the SVG's own pixel size.
# Usage: cmake -DRSVG=<rsvg-convert> -DSVG=<in.svg> -DPNG=<out.png> -P rasterise.cmake
# Fails, naming the SVG, when the converter fails or leaves no (or an empty) PNG behind.
foreach(var RSVG SVG PNG)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "rasterise.cmake: ${var} is not set")
  endif()
endforeach()

get_filename_component(out_dir "${PNG}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(REMOVE "${PNG}")

execute_process(
  COMMAND "${RSVG}" --format=png --output "${PNG}" "${SVG}"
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
