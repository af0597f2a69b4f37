# Builds the content once more into a folder of its own and fails unless it holds the same files
# with the same bytes as the media folder the build made (run with cmake -P; takes content.cmake's
# variables, OUT_DIR for the new copy and REFERENCE_DIR for the build's media folder). One build
# instead of two keeps the check at half the time; the build's media is current, as every build
# remakes it. A build that copies another build's media (VX_MEDIA_FROM) compares its own tools'
# bytes with the other build's.
cmake_minimum_required(VERSION 3.25)

set(args)
foreach(v DATA_DIR FONTBAKE ARTGEN SOUNDGEN MOVIEGEN FACE_DIR VXDATA SCRIPTINCLUDE)
  list(APPEND args -D${v}=${${v}})
endforeach()
if(NOT IS_DIRECTORY ${REFERENCE_DIR})
  message(FATAL_ERROR "no media folder at ${REFERENCE_DIR}: build the content target first")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} ${args} -DMEDIA_DIR=${OUT_DIR}/media
                        -DWORK_DIR=${OUT_DIR}/work -P ${DATA_DIR}/content.cmake
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the content build failed")
endif()

foreach(copy new reference)
  if(copy STREQUAL "new")
    set(dir_${copy} ${OUT_DIR}/media)
  else()
    set(dir_${copy} ${REFERENCE_DIR})
  endif()
  file(GLOB_RECURSE files_${copy} RELATIVE ${dir_${copy}} ${dir_${copy}}/*)
  list(SORT files_${copy})
endforeach()

if(NOT files_new STREQUAL files_reference)
  message(FATAL_ERROR "the new build and ${REFERENCE_DIR} hold different files (is the content "
                      "target built from the current sources?):\n${files_new}\n---\n${files_reference}")
endif()
list(LENGTH files_new count)
if(count EQUAL 0)
  message(FATAL_ERROR "the content build made no files")
endif()
set(differ)
foreach(f ${files_new})
  file(SHA256 ${dir_new}/${f} hn)
  file(SHA256 ${dir_reference}/${f} hr)
  if(NOT hn STREQUAL hr)
    list(APPEND differ ${f})
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "files differ between two builds: ${differ}")
endif()
file(REMOVE_RECURSE ${OUT_DIR})
message(STATUS "${count} files, byte-identical in both builds")
