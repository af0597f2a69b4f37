# Compiler flags shared by every target, and the helpers that define layers, tests and tools.

add_compile_options(-Wall -Wextra)
# Game arithmetic is single-precision and must not change under fused multiply-add.
add_compile_options(-ffp-contract=off)

if(VX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(VX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VX_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

set(VX_ENGINE_SRC ${CMAKE_SOURCE_DIR}/engine/src)
set(VX_GAME_SRC ${CMAKE_SOURCE_DIR}/game/src)

# vx_layer(<target> <dir> [DEPS <targets...>])
# A layer is every .cpp/.c below <dir>; headers are included as "<layer dir>/<file>.h" from engine/src.
function(vx_layer target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${VX_ENGINE_SRC})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${VX_ENGINE_SRC})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vx_test(<target> <dir> LIBS <targets...>): one GoogleTest program per test folder.
function(vx_test target dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs} ${CMAKE_SOURCE_DIR}/engine/tests/support/test_environment.cpp)
  target_include_directories(${target} PRIVATE ${dir} ${CMAKE_SOURCE_DIR}/engine/tests/support)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VX_TEST_DATA_DIR="${dir}/data" VX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Mesa's software rasteriser draws on the calling thread: its worker threads coming and going
  # made LeakSanitizer's stop-the-world tracer crash now and then.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
