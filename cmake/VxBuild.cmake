# Compiler flags shared by every target, and the helpers that define layers, tests and tools.

add_compile_options(-Wall -Wextra)
# ./test builds with CMAKE_COMPILE_WARNING_AS_ERROR. gcc's warnings that follow values through
# inlined code come and go with the optimisation level and the unity batches, and name the standard
# library's headers even where they are false (a moved std::string sum, for one): they still print,
# but do not fail the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=stringop-overread
    -Wno-error=restrict -Wno-error=maybe-uninitialized -Wno-error=free-nonheap-object
    -Wno-error=dangling-pointer -Wno-error=use-after-free)
endif()
# Game arithmetic is single-precision and must not change under fused multiply-add.
add_compile_options(-ffp-contract=off)

# Debug information: line tables are all a stack trace or a sanitizer report needs, and they keep
# compiling and linking several times lighter than full information; -g adds the variables a
# debugger shows.
set(VX_DEBUG_INFO "-g1" CACHE STRING "Debug information of Debug and RelWithDebInfo builds: -g1 (lines) or -g (for a debugger)")
foreach(lang C CXX)
  foreach(config DEBUG RELWITHDEBINFO)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1${VX_DEBUG_INFO}\\2" CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
  endforeach()
endforeach()

# The test programs' own code takes a small share of their run time (the libraries they exercise
# keep the build's optimisation) but most of an optimised build's compile time.
set(VX_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation of the test programs' own code in a RelWithDebInfo or Release build")
# The same holds under the sanitizers, whose -O1 (below) more than doubles the processor time of a
# test batch's compile against -O0.
set(VX_SANITIZE_TEST_OPTIMIZE "-O0" CACHE STRING "Optimisation of the test programs' own code in a Debug sanitizer build")
function(vx_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:${VX_TEST_OPTIMIZE}>)
  if(VX_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:${VX_SANITIZE_TEST_OPTIMIZE}>)
  endif()
endfunction()

# lld links the large test programs in a fraction of the time the default linker takes.
option(VX_LLD "Link with lld when the compiler can use it" ON)
if(VX_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VX_HAVE_LLD)
  if(VX_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

if(VX_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VX_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
endif()
if(VX_SANITIZE)
  # With VX_FUZZ the same libraries serve the sanitizer tests and the fuzz targets, so they are
  # built once; the coverage hooks go only to what the fuzz targets link (vx_fuzz_coverage()).
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizer tests run several times faster at -O1 than at -O0, and their reports keep
  # every frame.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-O1 -fno-optimize-sibling-calls)
  endif()
elseif(VX_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

set(VX_ENGINE_SRC ${CMAKE_SOURCE_DIR}/engine/src)
set(VX_GAME_SRC ${CMAKE_SOURCE_DIR}/game/src)

# vx_layer(<target> <dir> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# A layer is every .cpp/.c below <dir>; headers are included as "<layer dir>/<file>.h" from engine/src.
function(vx_layer target dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set_property(GLOBAL APPEND PROPERTY VX_LAYERS ${target})
  set_property(GLOBAL PROPERTY VX_LAYER_DIR_${target} ${dir})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${VX_ENGINE_SRC})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    # Linked into the program, but their headers stay out of the layers above.
    target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${VX_ENGINE_SRC})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vx_test_environment(): the object every test program links for the environment it expects
# (engine/tests/support/test_environment.cpp), compiled once for all of them.
function(vx_test_environment)
  if(NOT TARGET vx_test_environment)
    add_library(vx_test_environment OBJECT ${CMAKE_SOURCE_DIR}/engine/tests/support/test_environment.cpp)
    vx_test_code(vx_test_environment)
  endif()
endfunction()

# vx_test(<target> <dir> LIBS <targets...> [ALONE <gtest patterns...>] [LONG <gtest patterns...>]):
# one GoogleTest program per test folder. CTest runs each test in a process of its own, or, with
# VX_TEST_BATCH=<n> in its environment, batches of n tests per process (cmake/test_batches.cmake);
# ALONE names the tests that need a fresh process even then, LONG the ones that take so long that
# they run on their own, first, beside the batches.
function(vx_test target dir)
  cmake_parse_arguments(ARG "" "" "LIBS;ALONE;LONG" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  vx_test_code(${target})
  vx_test_environment()
  target_link_libraries(${target} PRIVATE vx_test_environment)
  set_property(GLOBAL APPEND PROPERTY VX_LAYER_USERS ${dir})
  set_property(GLOBAL PROPERTY VX_LAYER_USER_LIBS_${dir} ${ARG_LIBS})
  target_include_directories(${target} PRIVATE ${dir} ${CMAKE_SOURCE_DIR}/engine/tests/support)
  # Tests open off-screen windows and read pixels back, so they see SDL and GL themselves.
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} PkgConfig::SDL2 PkgConfig::GL PkgConfig::EGL
    GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VX_TEST_DATA_DIR="${dir}/data" VX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  # The per-test list GoogleTest registered becomes one branch of a choice made when CTest runs.
  get_property(includes DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(POP_BACK includes per_test)
  set(choice ${CMAKE_CURRENT_BINARY_DIR}/${target}_choice.cmake)
  file(GENERATE OUTPUT ${choice} CONTENT
"if(\"\$ENV{VX_TEST_BATCH}\" MATCHES \"^[1-9][0-9]*$\")
  set(BATCH_TARGET [==[${target}]==])
  set(BATCH_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
  set(BATCH_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  set(BATCH_ALONE [==[${ARG_ALONE}]==])
  set(BATCH_LONG [==[${ARG_LONG}]==])
  include([==[${CMAKE_SOURCE_DIR}/cmake/test_batches.cmake]==])
else()
  include([==[${per_test}]==])
endif()
")
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${includes} ${choice})
endfunction()

# vx_linked_targets(<out var> <targets...>): the targets, and every target they reach through
# their links.
function(vx_linked_targets out)
  set(seen)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    if(links)
      list(APPEND todo ${links})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The layers a target reaches through its links (itself included): engine layers as their folder
# names, game layers (tarnhex_game_layer) as their target names.
function(vx_reached_layers out)
  vx_linked_targets(seen ${ARGN})
  set(dirs)
  get_property(game_layers GLOBAL PROPERTY VX_GAME_LAYERS)
  foreach(t ${seen})
    get_property(dir GLOBAL PROPERTY VX_LAYER_DIR_${t})
    if(dir)
      get_filename_component(name ${dir} NAME)
      list(APPEND dirs ${name})
    elseif(t IN_LIST game_layers)
      list(APPEND dirs ${t})
    endif()
  endforeach()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# vx_layer_include_check(): after every target exists, writes the layer graph that the link
# graph gives and adds the test that fails when a layer (an engine layer, a game layer, a test
# folder) includes a header of a layer it does not link, when program code includes the window
# system or GL outside the platform, or when another target links them; and a test of the check on
# a faulty tree.
function(vx_layer_include_check)
  get_property(layers GLOBAL PROPERTY VX_LAYERS)
  get_property(users GLOBAL PROPERTY VX_LAYER_USERS)
  get_property(game_layers GLOBAL PROPERTY VX_GAME_LAYERS)
  set(names)
  foreach(t ${layers})
    get_property(dir GLOBAL PROPERTY VX_LAYER_DIR_${t})
    get_filename_component(name ${dir} NAME)
    list(APPEND names ${name})
  endforeach()
  # Program code is sealed from the window system; tests may read pixels back with GL.
  set(text "set(VX_LAYER_NAMES ${names})\nset(VX_PLATFORM_DIR \"${VX_ENGINE_SRC}/platform\")\n")
  string(APPEND text "set(VX_SEALED_DIRS \"${VX_ENGINE_SRC}\" \"${VX_GAME_SRC}\")\n")
  # A game header is one found below the game's source root; it belongs to the game layer whose
  # folder holds it most closely (the top layer's folder is the root itself).
  string(APPEND text "set(VX_GAME_ROOT \"${VX_GAME_SRC}\")\nset(VX_GAME_LAYERS ${game_layers})\n")
  get_property(apart GLOBAL PROPERTY VX_GAME_APART)
  string(APPEND text "set(VX_GAME_APART ${apart})\n")
  set(n 0)
  foreach(t ${game_layers})
    get_property(dirs GLOBAL PROPERTY VX_GAME_LAYER_DIRS_${t})
    vx_reached_layers(allowed ${t})
    string(APPEND text "set(VX_GAME_DIRS_${t} ${dirs})\n")
    foreach(dir ${dirs})
      string(APPEND text "set(VX_FOLDER_${n} \"${dir}\")\nset(VX_ALLOWED_${n} ${allowed})\n")
      math(EXPR n "${n} + 1")
    endforeach()
  endforeach()
  foreach(t ${layers} ${users})
    if(TARGET ${t})
      get_property(dir GLOBAL PROPERTY VX_LAYER_DIR_${t})
      vx_reached_layers(allowed ${t})
    else()
      set(dir ${t})
      get_property(libs GLOBAL PROPERTY VX_LAYER_USER_LIBS_${dir})
      vx_reached_layers(allowed ${libs})
    endif()
    string(APPEND text "set(VX_FOLDER_${n} \"${dir}\")\nset(VX_ALLOWED_${n} ${allowed})\n")
    math(EXPR n "${n} + 1")
  endforeach()
  string(APPEND text "set(VX_FOLDER_COUNT ${n})\n")
  # Only the platform links the window system and GL: any other layer or game target naming them
  # is reported with the includes (tests and benchmarks open windows of their own).
  set(linkers)
  foreach(t ${layers} ${game_layers} tarnhex)
    if(NOT TARGET ${t} OR t STREQUAL "vx_platform")
      continue()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(ilinks ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l ${links} ${ilinks})
      if(l MATCHES "^PkgConfig::(SDL2|GL|EGL)$" OR l MATCHES "^(SDL2|GL|EGL|OpenGL)::")
        list(APPEND linkers "${t}=${l}")
      endif()
    endforeach()
  endforeach()
  string(APPEND text "set(VX_PLATFORM_LINKERS ${linkers})\n")
  file(WRITE ${CMAKE_BINARY_DIR}/layer_graph.cmake "${text}")
  add_test(NAME layer_includes
    COMMAND ${CMAKE_COMMAND} -DGRAPH=${CMAKE_BINARY_DIR}/layer_graph.cmake
            -P ${CMAKE_SOURCE_DIR}/cmake/check_layer_includes.cmake)
  # The check itself on a small tree with one fault of each kind: it must name them all. Its game
  # has a field, elements above it and a top layer whose folder is the game root, in which the
  # menus and the modes stay apart.
  set(fixture ${CMAKE_SOURCE_DIR}/engine/tests/layer_check)
  set(game ${fixture}/game)
  file(WRITE ${CMAKE_BINARY_DIR}/layer_graph_fixture.cmake
    "set(VX_LAYER_NAMES core render)\nset(VX_PLATFORM_DIR \"${fixture}/platform\")\n"
    "set(VX_SEALED_DIRS \"${fixture}\")\n"
    "set(VX_GAME_ROOT \"${game}\")\nset(VX_GAME_LAYERS game_field game_elements game_top)\n"
    "set(VX_GAME_DIRS_game_field \"${game}/field\")\nset(VX_GAME_DIRS_game_elements \"${game}/elements\")\n"
    "set(VX_GAME_DIRS_game_top \"${game}\")\n"
    "set(VX_GAME_APART modes=menus menus=modes)\n"
    "set(VX_FOLDER_0 \"${fixture}/core\")\nset(VX_ALLOWED_0 core)\n"
    "set(VX_FOLDER_1 \"${fixture}/render\")\nset(VX_ALLOWED_1 render core)\n"
    "set(VX_FOLDER_2 \"${game}/field\")\nset(VX_ALLOWED_2 game_field core)\n"
    "set(VX_FOLDER_3 \"${game}/elements\")\nset(VX_ALLOWED_3 game_elements game_field core)\n"
    "set(VX_FOLDER_4 \"${game}\")\nset(VX_ALLOWED_4 game_top game_elements game_field render core)\n"
    "set(VX_FOLDER_COUNT 5)\nset(VX_PLATFORM_LINKERS vx_render=PkgConfig::GL)\n")
  add_test(NAME layer_includes_finds_faults
    COMMAND ${CMAKE_COMMAND} -DGRAPH=${CMAKE_BINARY_DIR}/layer_graph_fixture.cmake
            -P ${CMAKE_SOURCE_DIR}/cmake/check_layer_includes.cmake)
  set_tests_properties(layer_includes_finds_faults PROPERTIES PASS_REGULAR_EXPRESSION
    "core/upward.h: \"render/sprite.h\" is a header of layer render.*core/window.cpp: names an SDL type.*core/window.cpp: <SDL.h> belongs to the platform layer.*game/field/upward.cpp: \"elements/goal.h\" is a header of layer game_elements.*game/field/upward.cpp: \"shell/menu.h\" is a header of layer game_top.*game/menus/upward.cpp: \"modes/mode.h\" is a header of modes/, which menus/ never includes.*game/modes/upward.cpp: \"menus/menu.h\" is a header of menus/, which modes/ never includes.*vx_render links PkgConfig::GL"
    FAIL_REGULAR_EXPRESSION "allowed.cpp|platform/window.cpp|every include follows")
endfunction()

# vx_compiled_targets(<out var>): every library and program of the tree, folder by folder.
function(vx_compiled_targets out)
  set(result)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        list(APPEND result ${t})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Precompiled headers: the standard headers most files include, parsed once per target instead of
# once per file, and for the test programs one set with GoogleTest built once for all of them.
# Compiler caches cannot reuse them, so a build with a compiler launcher goes without unless it asks.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(vx_pch_default OFF)
else()
  set(vx_pch_default ON)
endif()
option(VX_PCH "Precompile the common headers" ${vx_pch_default})
set(VX_PCH_HEADERS <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <map> <memory> <set> <string> <string_view> <unordered_map> <utility> <vector>)

# vx_precompile_headers(): after every target exists, gives each C++ library and program of the
# tree with a few sources or more the precompiled headers above, and every test program the shared
# set, so targets added later get them too.
function(vx_precompile_headers)
  if(NOT VX_PCH)
    return()
  endif()
  vx_compiled_targets(targets)
  foreach(t ${targets})
    # Loading the shared set costs a test file less than reading its headers, however few there are.
    vx_test_headers(shared ${t})
    if(shared)
      set_property(TARGET ${t} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${shared})
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    list(FILTER srcs INCLUDE REGEX "\\.cpp$")
    list(LENGTH srcs count)
    # In unity batches, what counts is how many translation units the target compiles.
    get_target_property(units ${t} VX_UNITS)
    if(units)
      set(count ${units})
    endif()
    # One file gains nothing from a header compiled for it alone.
    if(count LESS 3)
      continue()
    endif()
    set_property(TARGET ${t} APPEND PROPERTY PRECOMPILE_HEADERS ${VX_PCH_HEADERS})
  endforeach()
endfunction()

# vx_test_headers(<out var>): the precompiled headers every test program shares, built once by
# target vx_test_headers: a set per program cost as much to build as a batch of its tests, and all
# were the same. GoogleTest and what the tests themselves include most; SDL's header brings the
# processor intrinsics, a third of a test file's text. The set carries only the definitions all
# test programs have alike (a program's own, such as VX_TEST_DATA_DIR, stay its own), so each of
# them may load it. Sets <out var> to the target, or to nothing for a program that is not one of them.
function(vx_test_headers out target)
  get_target_property(links ${target} LINK_LIBRARIES)
  if(NOT "GTest::gtest" IN_LIST links OR NOT "PkgConfig::SDL2" IN_LIST links)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET vx_test_headers)
    set(anchor ${CMAKE_BINARY_DIR}/vx_test_headers.cpp)
    file(CONFIGURE OUTPUT ${anchor} CONTENT "// Compiles the test programs' precompiled headers.\n")
    add_library(vx_test_headers OBJECT ${anchor})
    # Built as the test programs compile, or gcc would not load it.
    vx_test_code(vx_test_headers)
    target_link_libraries(vx_test_headers PRIVATE PkgConfig::SDL2 GTest::gtest)
    set_property(TARGET vx_test_headers PROPERTY PRECOMPILE_HEADERS ${VX_PCH_HEADERS}
      <gtest/gtest.h> <chrono> <filesystem> <fstream> <sstream> <thread> <SDL.h>)
  endif()
  set(${out} vx_test_headers PARENT_SCOPE)
endfunction()

# Unity batches (cmake/unity_batches.cmake): fewer, larger translation units for a build from
# scratch. An edit recompiles its whole batch, and adding a file may move the files after it to
# other batches, so a build with a compiler launcher goes without unless it asks.
option(VX_UNITY "Compile each target's sources in batches" ${vx_pch_default})
set(VX_UNITY_BATCH 8 CACHE STRING "Most sources in one unity batch")
# Most of a test batch's time goes before its first line (loading GoogleTest's headers, reading the
# test support's: about 11 of an eight-file game test batch's 29 processor seconds), so test
# programs take twice as many files to a batch.
set(VX_UNITY_TEST_BATCH 16 CACHE STRING "Most sources in one unity batch of a test program")
include(${CMAKE_CURRENT_LIST_DIR}/unity_batches.cmake)

# vx_unity_batches(): after every target exists, gives each library and program of the tree with a
# few sources or more its unity batches. A source several targets compile stays alone: its batch is
# a property of the file, not of the target.
function(vx_unity_batches)
  if(NOT VX_UNITY)
    return()
  endif()
  set(all_targets)
  vx_compiled_targets(targets)
  foreach(t ${targets})
    get_target_property(srcs ${t} SOURCES)
    get_target_property(sdir ${t} SOURCE_DIR)
    set(files)
    foreach(s ${srcs})
      if(s MATCHES "\\.(cpp|c)$")
        get_filename_component(s ${s} ABSOLUTE BASE_DIR ${sdir})
        list(APPEND files ${s})
        set_property(GLOBAL APPEND PROPERTY VX_UNITY_USERS_${s} ${t})
      endif()
    endforeach()
    list(LENGTH files count)
    if(count GREATER_EQUAL 3)
      list(APPEND all_targets ${t})
      set(files_${t} ${files})
    endif()
  endforeach()
  foreach(t ${all_targets})
    set(own)
    foreach(s ${files_${t}})
      get_property(users GLOBAL PROPERTY VX_UNITY_USERS_${s})
      list(LENGTH users n)
      if(n EQUAL 1 AND EXISTS ${s})
        list(APPEND own ${s})
      endif()
    endforeach()
    set(size ${VX_UNITY_BATCH})
    get_target_property(links ${t} LINK_LIBRARIES)
    if("GTest::gtest" IN_LIST links)
      set(size ${VX_UNITY_TEST_BATCH})
    endif()
    vx_unity_group(groups ${size} ${own})
    set(units ${groups})
    list(REMOVE_DUPLICATES units)
    list(REMOVE_ITEM units "-")
    list(LENGTH units units)
    list(LENGTH files_${t} count)
    list(LENGTH own grouped)
    foreach(s g IN ZIP_LISTS own groups)
      if(NOT g STREQUAL "-")
        set_source_files_properties(${s} TARGET_DIRECTORY ${t} PROPERTIES UNITY_GROUP ${g})
      else()
        math(EXPR grouped "${grouped} - 1")
      endif()
    endforeach()
    # Batches plus the files compiled alone.
    math(EXPR units "${units} + ${count} - ${grouped}")
    set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP VX_UNITS ${units})
  endforeach()
endfunction()

# vx_fuzz_coverage(): with VX_FUZZ, after every target exists, compiles the fuzz targets and every
# library they link with libFuzzer's coverage hooks, and nothing else: the tests and tools gain
# nothing from them, and they made each of their objects two fifths larger and up to an eighth
# dearer to compile. A precompiled header is built with its target's options, so the sets stay
# consistent.
function(vx_fuzz_coverage)
  if(NOT VX_FUZZ)
    return()
  endif()
  get_property(fuzzers GLOBAL PROPERTY VX_FUZZ_TARGETS)
  vx_linked_targets(reached ${fuzzers})
  foreach(t ${reached})
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" AND NOT imported)
      target_compile_options(${t} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
endfunction()

# vx_sanitizer_hooks(): in a sanitizer or fuzz build, after every target exists, links
# cmake/sanitizer/sanitizer_hooks.cpp into every program: the one list of third-party leaks the
# leak checker lets pass (lsan_suppressions.txt, compiled in so that every run uses it: CTest, the
# programs tests start, the fuzz targets, a program started by hand) and libraries kept loaded until
# the report.
function(vx_sanitizer_hooks)
  if(NOT VX_SANITIZE AND NOT VX_FUZZ)
    return()
  endif()
  set(dir ${CMAKE_SOURCE_DIR}/cmake/sanitizer)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dir}/lsan_suppressions.txt)
  file(READ ${dir}/lsan_suppressions.txt VX_LSAN_SUPPRESSIONS)
  configure_file(${dir}/lsan_suppressions.inc.in ${CMAKE_BINARY_DIR}/sanitizer/lsan_suppressions.inc @ONLY)
  add_library(vx_sanitizer_hooks OBJECT ${dir}/sanitizer_hooks.cpp)
  target_include_directories(vx_sanitizer_hooks PRIVATE ${CMAKE_BINARY_DIR}/sanitizer)
  vx_compiled_targets(targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${t} PRIVATE vx_sanitizer_hooks)
    endif()
  endforeach()
endfunction()
