# Builds the content twice into two folders and fails unless both hold the same files with the
# same bytes (run with cmake -P; takes content.cmake's variables plus OUT_DIR).
cmake_minimum_required(VERSION 3.25)

set(args)
foreach(v DATA_DIR FONTBAKE ARTGEN SOUNDGEN MOVIEGEN FACE_DIR VXDATA)
  list(APPEND args -D${v}=${${v}})
endforeach()

foreach(run a b)
  execute_process(COMMAND ${CMAKE_COMMAND} ${args} -DMEDIA_DIR=${OUT_DIR}/${run}/media
                          -DWORK_DIR=${OUT_DIR}/${run}/work -P ${DATA_DIR}/content.cmake
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "content build ${run} failed")
  endif()
  file(GLOB_RECURSE files_${run} RELATIVE ${OUT_DIR}/${run}/media ${OUT_DIR}/${run}/media/*)
  list(SORT files_${run})
endforeach()

if(NOT files_a STREQUAL files_b)
  message(FATAL_ERROR "the two builds hold different files:\n${files_a}\n---\n${files_b}")
endif()
list(LENGTH files_a count)
if(count EQUAL 0)
  message(FATAL_ERROR "the content build made no files")
endif()
set(differ)
foreach(f ${files_a})
  file(SHA256 ${OUT_DIR}/a/media/${f} ha)
  file(SHA256 ${OUT_DIR}/b/media/${f} hb)
  if(NOT ha STREQUAL hb)
    list(APPEND differ ${f})
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "files differ between two builds: ${differ}")
endif()
message(STATUS "${count} files, byte-identical in both builds")
