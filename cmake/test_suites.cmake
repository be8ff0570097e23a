# Run after a test program is linked (cmake -P): lists its GoogleTest cases and writes OUTPUT, a
# CTest file with one test per suite, "<MODULE>/<Suite>", that runs the suite's cases in one
# process. Inputs: EXECUTABLE, MODULE, OUTPUT, WORKING_DIR, BIN_DIR (the program's folder, handed to
# the tests as KORVEX_BIN_DIR), APART (comma-separated "<MODULE>/<Suite>" whose cases are tests of
# their own, "<MODULE>/<Suite>.<Case>").
#
# Why suites and not cases: a test process pays about 75 ms before its first case, most of it the
# dynamic loader binding the geometry kernel's libraries, while the median case takes a few
# milliseconds; one process per case made that start-up about a quarter of the whole suite's time.
# Every program passes when its cases run in one process, as GoogleTest runs them by default.
#
# No skip expression: CTest counts a test whose output matches one as skipped even when it failed,
# and a suite's output holds the skip line of any one of its cases. A skipped case shows as
# "[  SKIPPED ]" in the output; scripts/test lists them after the run.

execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the cases of ${EXECUTABLE} failed (${result}):\n${listing}")
endif()

# The comments after a typed or parameterised name ("# GetParam() = ...") may hold any character;
# names themselves are identifiers, digits and slashes.
string(REGEX REPLACE "[ ]+#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

cmake_policy(SET CMP0057 NEW)  # if(IN_LIST) in this script run with -P
string(REPLACE "," ";" apart "${APART}")

set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)$" AND NOT suite STREQUAL "")
    set(case "${CMAKE_MATCH_1}")
    # A disabled suite or case does not run unless asked for; a suite of only those is left out.
    if(NOT suite MATCHES "^DISABLED_" AND NOT case MATCHES "^DISABLED_")
      if("${MODULE}/${suite}" IN_LIST apart)
        list(APPEND suites "${suite}.${case}")
      else()
        list(APPEND suites "${suite}")
      endif()
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

set(script "")
foreach(suite IN LISTS suites)
  set(name "${MODULE}/${suite}")
  # A case listed apart is its own filter; a suite runs all of its cases.
  if(suite MATCHES "\\.")
    set(filter "${suite}")
  else()
    set(filter "${suite}.*")
  endif()
  string(APPEND script "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
                       " ENVIRONMENT [==[KORVEX_BIN_DIR=${BIN_DIR}]==])\n")
endforeach()
file(WRITE "${OUTPUT}" "${script}")
