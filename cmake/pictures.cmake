# Our pictures are kept as SVG and rendered during the build, so the repository holds no bitmaps.

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)

# halvorn_render(PNG SVG WIDTH HEIGHT): a rule that makes the file PNG. Both paths are absolute.
function(halvorn_render png svg width height)
  add_custom_command(OUTPUT ${png} DEPENDS ${svg}
    COMMAND ${RSVG_CONVERT} --width ${width} --height ${height} --output ${png} ${svg} VERBATIM)
endfunction()

# halvorn_icon(ICO SVG): a rule that makes the file ICO, with each size that Windows shows rendered
# on its own. Name ICO in the OBJECT_DEPENDS of the resource script that uses it.
function(halvorn_icon ico svg)
  foreach(size 16 24 32 48 256)
    halvorn_render(${ico}.${size}.png ${svg} ${size} ${size})
    list(APPEND frames ${ico}.${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${ico} DEPENDS ${frames}
    COMMAND ${IMAGEMAGICK_CONVERT} ${frames} ${ico} VERBATIM)
endfunction()
