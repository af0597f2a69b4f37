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

# vx_test(<target> <dir> LIBS <targets...>): one GoogleTest program per test folder.
function(vx_test target dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs} ${CMAKE_SOURCE_DIR}/engine/tests/support/test_environment.cpp)
  set_property(GLOBAL APPEND PROPERTY VX_LAYER_USERS ${dir})
  set_property(GLOBAL PROPERTY VX_LAYER_USER_LIBS_${dir} ${ARG_LIBS})
  target_include_directories(${target} PRIVATE ${dir} ${CMAKE_SOURCE_DIR}/engine/tests/support)
  # Tests open off-screen windows and read pixels back, so they see SDL and GL themselves.
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} PkgConfig::SDL2 PkgConfig::GL PkgConfig::EGL
    GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VX_TEST_DATA_DIR="${dir}/data" VX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Mesa's software rasteriser draws on the calling thread (LP_NUM_THREADS=0 in ./test): its worker
  # threads coming and going made LeakSanitizer's stop-the-world tracer crash more often. It still
  # crashes now and then at exit; the launcher runs such a program once more.
  if(VX_SANITIZE)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/sanitizer-run.sh)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# The layers a target reaches through its links (itself included): engine layers as their folder
# names, game layers (tarnhex_game_layer) as their target names.
function(vx_reached_layers out)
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
  # has a field, elements above it and a top layer whose folder is the game root.
  set(fixture ${CMAKE_SOURCE_DIR}/engine/tests/layer_check)
  set(game ${fixture}/game)
  file(WRITE ${CMAKE_BINARY_DIR}/layer_graph_fixture.cmake
    "set(VX_LAYER_NAMES core render)\nset(VX_PLATFORM_DIR \"${fixture}/platform\")\n"
    "set(VX_SEALED_DIRS \"${fixture}\")\n"
    "set(VX_GAME_ROOT \"${game}\")\nset(VX_GAME_LAYERS game_field game_elements game_top)\n"
    "set(VX_GAME_DIRS_game_field \"${game}/field\")\nset(VX_GAME_DIRS_game_elements \"${game}/elements\")\n"
    "set(VX_GAME_DIRS_game_top \"${game}\")\n"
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
    "core/upward.h: \"render/sprite.h\" is a header of layer render.*core/window.cpp: names an SDL type.*core/window.cpp: <SDL.h> belongs to the platform layer.*game/field/upward.cpp: \"elements/goal.h\" is a header of layer game_elements.*game/field/upward.cpp: \"shell/menu.h\" is a header of layer game_top.*vx_render links PkgConfig::GL"
    FAIL_REGULAR_EXPRESSION "allowed.cpp|platform/window.cpp|every include follows")
endfunction()
