# Builds the media folder from the content sources (run with cmake -P).
#   DATA_DIR   the content sources (this folder)
#   MEDIA_DIR  the media folder to (re)make
#   WORK_DIR   scratch space on the same file system as MEDIA_DIR
#   FONTBAKE, ARTGEN, SOUNDGEN, MOVIEGEN  the content tools; FACE_DIR  the DejaVu faces
#   VXDATA     the data tool that writes data.vxp
#   SCRIPTINCLUDE  expands the scripts' include lines with the pieces in includes/
# Everything is made in a staging folder first, so a failed build leaves the old media intact.
cmake_minimum_required(VERSION 3.25)

foreach(v DATA_DIR MEDIA_DIR WORK_DIR FONTBAKE ARTGEN SOUNDGEN MOVIEGEN FACE_DIR VXDATA SCRIPTINCLUDE)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "content.cmake needs -D${v}=...")
  endif()
endforeach()

set(stage ${WORK_DIR}/stage)
file(REMOVE_RECURSE ${stage} ${WORK_DIR}/data.vxp)
file(MAKE_DIRECTORY ${stage})

# Files that ship as they are written: scripts, package lists, texts. Editor leftovers stay behind.
file(COPY ${DATA_DIR}/media/ DESTINATION ${stage}
     PATTERN ".*" EXCLUDE PATTERN "*~" EXCLUDE)

function(run_tool)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "content: failed: ${ARGN}")
  endif()
endfunction()

# Scripts share helpers through include lines (--#include "piece.lua"); the shipped copy holds
# the pieces' text, so the game loads them as any script. The pieces themselves do not ship.
run_tool(${SCRIPTINCLUDE} ${DATA_DIR}/includes ${stage})

# Fonts: each recipe writes its scripts and glyph textures under fonts/.
file(GLOB recipes ${DATA_DIR}/fonts/*.lua)
list(SORT recipes)
foreach(r ${recipes})
  run_tool(${FONTBAKE} ${r} ${DATA_DIR} ${FACE_DIR} ${stage})
endforeach()

# Art: art/<path>.lua becomes <path>.png; files named "_*.lua" are pieces that recipes include.
file(GLOB_RECURSE drawings RELATIVE ${DATA_DIR}/art ${DATA_DIR}/art/*.lua)
list(FILTER drawings EXCLUDE REGEX "(^|/)_[^/]*$")
list(SORT drawings)
foreach(d ${drawings})
  string(REGEX REPLACE "\\.lua$" ".png" out ${d})
  get_filename_component(dir ${stage}/${out} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  run_tool(${ARTGEN} ${DATA_DIR}/art/${d} ${FACE_DIR} ${stage}/${out})
endforeach()

# Sounds: sounds/<path>.lua becomes sounds/<path>.ogg.
file(GLOB_RECURSE sounds RELATIVE ${DATA_DIR}/sounds ${DATA_DIR}/sounds/*.lua)
list(SORT sounds)
foreach(s ${sounds})
  string(REGEX REPLACE "\\.lua$" ".ogg" out ${s})
  run_tool(${SOUNDGEN} ${DATA_DIR}/sounds/${s} ${stage}/sounds/${out})
endforeach()

# Movies: movies/<path>.lua becomes movies/<path>.ogv.
file(GLOB_RECURSE movies RELATIVE ${DATA_DIR}/movies ${DATA_DIR}/movies/*.lua)
list(SORT movies)
foreach(m ${movies})
  string(REGEX REPLACE "\\.lua$" ".ogv" out ${m})
  get_filename_component(dir ${stage}/movies/${out} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  run_tool(${MOVIEGEN} ${DATA_DIR}/movies/${m} ${stage}/movies/${out})
endforeach()

# The pack archive holds every file above under its path with the leading "/".
run_tool(${VXDATA} pack ${stage} ${WORK_DIR}/data.vxp)

file(REMOVE_RECURSE ${MEDIA_DIR})
get_filename_component(parent ${MEDIA_DIR} DIRECTORY)
file(MAKE_DIRECTORY ${parent})
file(RENAME ${stage} ${MEDIA_DIR})
file(RENAME ${WORK_DIR}/data.vxp ${MEDIA_DIR}/data.vxp)
