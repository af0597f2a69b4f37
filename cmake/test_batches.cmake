# Included by CTest when VX_TEST_BATCH is set in its environment (./test sets it): registers one
# GoogleTest program's tests as batches of VX_TEST_BATCH tests in a row, each batch one process,
# instead of one process per test. Each start of a large test program (and, under the sanitizers,
# their set-up and the leak check at exit) costs a large share of a short test's time.
#
# Set by the caller: BATCH_TARGET, BATCH_EXECUTABLE, BATCH_WORKING_DIR, BATCH_ALONE (gtest filter
# patterns of tests that need a process of their own: each runs as its own CTest test, with every
# processor), BATCH_LONG (patterns of tests that take minutes under the sanitizers: each runs as its
# own CTest test, first).
#
# A batch is named <program>/<first test>+<count>; a failing test is named in its output by
# GoogleTest's summary ("[  FAILED  ] Suite.Test").
set(size "$ENV{VX_TEST_BATCH}")
set(suite "")
if(NOT EXISTS "${BATCH_EXECUTABLE}")
  add_test(${BATCH_TARGET}_NOT_BUILT ${BATCH_TARGET}_NOT_BUILT)
  return()
endif()
execute_process(COMMAND "${BATCH_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${BATCH_WORKING_DIR}" TIMEOUT 120
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # A program that cannot even list its tests fails as one test, with the reason in its output.
  add_test(${BATCH_TARGET}_NOT_LISTED "${BATCH_EXECUTABLE}" --gtest_list_tests)
  return()
endif()
# Parameter comments may hold list separators and brackets: they are dropped before splitting.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REGEX REPLACE "[][;]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(tests)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$")
    set(test "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^(.*/)?DISABLED_" AND NOT test MATCHES "^DISABLED_")
      list(APPEND tests "${suite}${test}")
    endif()
  endif()
endforeach()

# vx_batch_pick(<out var> <patterns...>): the tests the gtest filter patterns pick out, in order.
function(vx_batch_pick out)
  set(picked)
  foreach(pattern IN LISTS ARGN)
    string(REPLACE "." "\\." regex "${pattern}")
    string(REPLACE "*" ".*" regex "${regex}")
    foreach(test IN LISTS tests)
      list(FIND picked "${test}" at)
      if(test MATCHES "^${regex}$" AND at EQUAL -1)
        list(APPEND picked "${test}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${picked}" PARENT_SCOPE)
endfunction()

# The tests that need their own process, with every processor.
vx_batch_pick(alone ${BATCH_ALONE})
foreach(test IN LISTS alone)
  list(REMOVE_ITEM tests "${test}")
  add_test("${BATCH_TARGET}/${test}" "${BATCH_EXECUTABLE}" "--gtest_filter=${test}")
  set_tests_properties("${BATCH_TARGET}/${test}" PROPERTIES WORKING_DIRECTORY "${BATCH_WORKING_DIR}")
endforeach()

# The long tests: each in a process of its own on a processor of its own, started before the
# batches (CTest runs the highest COST first while it has no timings of an earlier run, as in a
# fresh clone). In a batch they ran one after another on one processor while the others idled.
vx_batch_pick(long ${BATCH_LONG})
foreach(test IN LISTS long)
  list(REMOVE_ITEM tests "${test}")
  add_test("${BATCH_TARGET}/${test}" "${BATCH_EXECUTABLE}" "--gtest_filter=${test}")
  set_tests_properties("${BATCH_TARGET}/${test}" PROPERTIES WORKING_DIRECTORY "${BATCH_WORKING_DIR}"
    PROCESSOR_AFFINITY ON COST 1000)
endforeach()

list(LENGTH tests count)
set(first 0)
while(first LESS count)
  math(EXPR last "${first} + ${size} - 1")
  if(last GREATER_EQUAL count)
    math(EXPR last "${count} - 1")
  endif()
  set(batch)
  foreach(i RANGE ${first} ${last})
    list(GET tests ${i} test)
    list(APPEND batch "${test}")
  endforeach()
  list(GET batch 0 head)
  list(LENGTH batch n)
  list(JOIN batch ":" filter)
  set(name "${BATCH_TARGET}/${head}+${n}")
  add_test("${name}" "${BATCH_EXECUTABLE}" "--gtest_filter=${filter}")
  # Each batch gets a processor of its own: the frame clock pins the main thread to the first
  # processor it is given, so batches sharing the whole set would all draw on that one.
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${BATCH_WORKING_DIR}"
    PROCESSOR_AFFINITY ON)
  math(EXPR first "${last} + 1")
endwhile()
