# Reads the shipped data.vxp back with the data tool and fails unless it holds exactly the loose
# files of the media folder, byte for byte (run with cmake -P).
#   MEDIA_DIR  the built media folder; VXDATA  the data tool; OUT_DIR  scratch space
cmake_minimum_required(VERSION 3.25)

set(archive ${MEDIA_DIR}/data.vxp)
if(NOT EXISTS ${archive})
  message(FATAL_ERROR "${archive} is missing (build the content target)")
endif()

file(GLOB_RECURSE loose RELATIVE ${MEDIA_DIR} ${MEDIA_DIR}/*)
list(REMOVE_ITEM loose data.vxp)
list(SORT loose)

# list: one line per entry, "<size>  /<path>".
execute_process(COMMAND ${VXDATA} list ${archive} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vxdata list failed")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(listed)
foreach(line ${lines})
  if(NOT line MATCHES "^ *([0-9]+)  /(.+)$")
    message(FATAL_ERROR "unexpected listing line: ${line}")
  endif()
  set(size ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  list(APPEND listed ${name})
  file(SIZE ${MEDIA_DIR}/${name} loose_size)
  if(NOT size EQUAL loose_size)
    message(FATAL_ERROR "/${name}: ${size} bytes in the archive, ${loose_size} loose")
  endif()
endforeach()
list(SORT listed)
if(NOT listed STREQUAL loose)
  message(FATAL_ERROR "archive and loose files differ:\n${listed}\n---\n${loose}")
endif()

# extract: every entry's bytes.
file(REMOVE_RECURSE ${OUT_DIR})
execute_process(COMMAND ${VXDATA} extract ${archive} ${OUT_DIR} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vxdata extract failed")
endif()
foreach(name ${loose})
  file(SHA256 ${MEDIA_DIR}/${name} a)
  file(SHA256 ${OUT_DIR}/${name} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "/${name} reads back different from the archive")
  endif()
endforeach()

# cat: the game's own way in; the configuration must come from the archive.
execute_process(COMMAND ${VXDATA} cat --root ${MEDIA_DIR} default config
                OUTPUT_FILE ${OUT_DIR}/cat_config ERROR_VARIABLE said RESULT_VARIABLE rc)
file(SHA256 ${OUT_DIR}/cat_config a)
file(SHA256 ${MEDIA_DIR}/config.lua b)
if(NOT rc EQUAL 0 OR NOT a STREQUAL b OR NOT said MATCHES "from data.vxp")
  message(FATAL_ERROR "vxdata cat of the configuration: ${said}")
endif()
file(REMOVE_RECURSE ${OUT_DIR})
list(LENGTH loose count)
message(STATUS "data.vxp holds the ${count} loose files, byte-identical")
