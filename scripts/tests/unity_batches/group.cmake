# Prints the unity batches the build would give the stand-in sources beside this file, three to a
# batch at most: cmake -DSOURCE_DIR=<checkout> -P group.cmake
include(${SOURCE_DIR}/cmake/unity_batches.cmake)
file(GLOB files ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
vx_unity_group(groups 3 ${files})
set(out)
foreach(f g IN ZIP_LISTS files groups)
  get_filename_component(name ${f} NAME)
  string(APPEND out " ${name}=${g}")
endforeach()
message("unity batches:${out}")
