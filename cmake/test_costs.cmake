# Read by CTest once every test is listed (tests/CMakeLists.txt gives KORVEX_TEST_COSTS, the list
# tests/test_costs.txt, and KORVEX_COST_HISTORY, where CTest keeps the times it measured).
#
# CTest starts the tests that took longest first, from the times of the runs before; a build folder
# that has run no test has none, and then it starts them in the order they were added: the window
# tests, which are the heaviest, come last, and a test of ten seconds can start when the others are
# nearly done. The list gives such a folder the order of a whole run.
# COST is set only then: a test's own COST would outweigh what CTest measures later.
if(EXISTS "${KORVEX_COST_HISTORY}")
  return()
endif()
file(STRINGS "${KORVEX_TEST_COSTS}" lines REGEX "^[^#]")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+) ([0-9.]+)$")
    set_tests_properties("${CMAKE_MATCH_1}" PROPERTIES COST "${CMAKE_MATCH_2}")
  endif()
endforeach()
