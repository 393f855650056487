# Read by ctest (not by cmake) when MORVANTA_TEST_SHARDS is set, as scripts/test
# does: a test program's tests run about ten to a process instead of one
# each, which spares a program start (Qt, resources, the sanitizers' set-up)
# for nearly every test. The comparisons of exports through their readers
# (suites named ...Exports) take seconds to minutes each: they keep a
# process each, so that they spread over the cores. A failing shard prints
# only its failed tests.
#
# Set by the caller: program (the test program's path), target (its name).

execute_process(COMMAND "${program}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE listed ERROR_VARIABLE listErrors)
if(NOT listed EQUAL 0)
  # Run it whole: its failure to start is then a failed test, not a silence.
  add_test("${target}" "${program}")
  return()
endif()
string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(count 0)
set(singles "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+\\.) *$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    set(name "${suite}${CMAKE_MATCH_1}")
    if(name MATCHES "DISABLED_")
      continue()
    elseif(suite MATCHES "Exports\\.$")
      list(APPEND singles "${name}")
    else()
      math(EXPR count "${count} + 1")
    endif()
  endif()
endforeach()

foreach(name IN LISTS singles)
  add_test("${name}" "${program}" "--gtest_filter=${name}")
  # Started first: the slowest tests must not be left to run alone at the end.
  set_tests_properties("${name}" PROPERTIES COST 1000 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
if(count GREATER 0)
  math(EXPR shards "(${count} + 9) / 10")
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    set(name "${target}[${n}/${shards}]")
    add_test("${name}" "${program}" "--gtest_filter=-*Exports.*" "--gtest_brief=1")
    set_tests_properties("${name}" PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endif()
