# cad_module(<target> [DIR <src dir>] [DEPS <targets>...])
# One static library from the .cpp files of src/<dir> and of its core/ folder (no other sub-folder).
# A module without sources yet is an INTERFACE target so that the layering already holds.
function(cad_module target)
  cmake_parse_arguments(M "" "DIR" "DEPS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${M_DIR}/*.cpp ${M_DIR}/core/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${M_DEPS})
    cad_unity_batches(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
endfunction()

# cad_unity_batches(<target> [<size>]): with KORVEX_UNITY_BUILD, the target's light units compile in
# batches of <size> (KORVEX_UNITY_BATCH_SIZE if not given), one compiler run each, so that the headers
# they share are parsed and their inline functions instantiated and generated once a batch instead of
# once a unit. The heavy units (over about 6 s alone) stay apart, named by cad_unity_apart in their
# folder, so that no batch passes about 12 s; so do the sources with options of their own
# (cad_line_tables_only, definitions, include folders, no precompiled header), which a batch would
# impose on its neighbours or lose. Neighbours in the target's source order (by name) share a batch,
# and they mostly read the same headers.
# The batch files are our own rather than CMake's unity builds: CMake's include their sources by
# absolute path, so the compiler cache, shared between clones and keyed on paths relative to the
# clone's root, missed every batch in a clone at another path. Ours include them by a path relative
# to the batch file. The batching runs once the target's folder is read, since cad_unity_apart, the
# per-source options and further sources come after the target is made.
function(cad_unity_batches target)
  set(size ${KORVEX_UNITY_BATCH_SIZE})
  if(ARGC GREATER 1)
    set(size ${ARGV1})
  endif()
  if(KORVEX_UNITY_BUILD AND size GREATER 1)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL cad_write_unity_batches [[${target}]] [[${size}]])")
  endif()
endfunction()

# True in <out> when <source> (absolute) may share a batch: a C++ source compiled as the target's
# other units are and listed by none of <elsewhere>, the sources of the folder's other targets (a
# header once batched, it would vanish from them).
function(cad_unity_batchable out source elsewhere)
  set(${out} FALSE PARENT_SCOPE)
  if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$" OR source IN_LIST elsewhere)
    return()
  endif()
  # Sources the build writes (the embedded files' units, which name their data by absolute path)
  # would take that path into the batch's cached text; they are small and compile alone.
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE generated)
  if(generated AND NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
    return()
  endif()
  get_source_file_property(language ${source} LANGUAGE)
  if(language AND NOT language STREQUAL "CXX")
    return()
  endif()
  foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED SKIP_PRECOMPILE_HEADERS)
    get_source_file_property(value ${source} ${property})
    if(value)
      return()
    endif()
  endforeach()
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value ${source} ${property})
    if(NOT value STREQUAL "NOTFOUND")
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# The sources of <target> in <out>, with absolute paths (generator expressions as they are).
function(cad_target_sources out target)
  get_target_property(sources ${target} SOURCES)
  set(result)
  foreach(source ${sources})
    if(NOT source MATCHES "\\$<")
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    list(APPEND result ${source})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Called at the end of the target's folder (cad_unity_batches): writes <target>_batches/unity_<n>.cxx
# in the folder's binary folder, each including <size> neighbouring sources, adds them to the target
# and keeps the sources they include from compiling on their own. A file is written only when its
# text changes, so that configuring again rebuilds nothing. A last batch of one source is that
# source compiled as it is.
function(cad_write_unity_batches target size)
  set(elsewhere)
  get_directory_property(others BUILDSYSTEM_TARGETS)
  foreach(other ${others})
    get_target_property(type ${other} TYPE)
    if(NOT other STREQUAL target AND NOT type STREQUAL "INTERFACE_LIBRARY")
      cad_target_sources(other_sources ${other})
      list(APPEND elsewhere ${other_sources})
    endif()
  endforeach()
  cad_target_sources(sources ${target})
  set(batchable)
  foreach(source ${sources})
    cad_unity_batchable(ok ${source} "${elsewhere}")
    if(ok)
      list(APPEND batchable ${source})
    endif()
  endforeach()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  list(LENGTH batchable count)
  set(written)
  set(index 0)
  set(first 0)
  math(EXPR left "${count} - ${first}")
  while(left GREATER 1)
    set(members)
    set(text "// A unity batch of ${target}, written by cmake/CadModule.cmake.\n")
    set(depends)
    foreach(k RANGE 1 ${size})
      if(first GREATER_EQUAL count)
        break()
      endif()
      list(GET batchable ${first} source)
      list(APPEND members ${source})
      file(RELATIVE_PATH relative ${dir} ${source})
      string(APPEND text "#include \"${relative}\"\n")
      get_source_file_property(source_depends ${source} OBJECT_DEPENDS)
      if(source_depends)
        list(APPEND depends ${source_depends})
      endif()
      math(EXPR first "${first} + 1")
    endforeach()
    set(batch ${dir}/unity_${index}.cxx)
    set(old)
    if(EXISTS ${batch})
      file(READ ${batch} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${batch} "${text}")
    endif()
    list(APPEND written ${batch})
    target_sources(${target} PRIVATE ${batch})
    if(depends)
      set_property(SOURCE ${batch} PROPERTY OBJECT_DEPENDS ${depends})
    endif()
    set_property(SOURCE ${members} PROPERTY HEADER_FILE_ONLY ON)
    math(EXPR index "${index} + 1")
    math(EXPR left "${count} - ${first}")
  endwhile()
  # Batches of an earlier configuration that are no longer made.
  file(GLOB stale ${dir}/unity_*.cxx)
  if(written)
    list(REMOVE_ITEM stale ${written})
  endif()
  if(stale)
    file(REMOVE ${stale})
  endif()
endfunction()

# cad_unity_apart(<source>...): these sources compile on their own in a unity build too: the units
# that take over about 6 s alone, whose batch would take too long and need too much memory, and the
# few that cannot share a unit (a test that includes X11, whose macros break the next file's code).
function(cad_unity_apart)
  set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# cad_occt_includes(<target>): OpenCASCADE headers as system headers, so their warnings stay out.
function(cad_occt_includes target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})
  else()
    target_include_directories(${target} SYSTEM PUBLIC ${OpenCASCADE_INCLUDE_DIR})
  endif()
endfunction()

# cad_tests(<module> [RECURSE] [CASES_APART] LIBS <targets>... [PROCESSORS <n>] [BATCH <n>]): one test program
# per module from tests/<module>/*.cpp (with RECURSE, from its sub-folders too), discovered into
# CTest as one test per GoogleTest suite, "<module>/<Suite>" (cmake/test_suites.cmake), or with
# CASES_APART as one test per case, "<Suite>.<Case>": for the programs whose cases take seconds
# each (the window tests, the kernel-heavy ones), where a suite in one process would take long.
# PROCESSORS is the number of cores each test counts for against ctest's -j.
# With KORVEX_UNITY_BUILD the program's light sources compile BATCH at a time (default 3) in one unit
# each: a test unit spends most of its time on what every test unit shares (the precompiled header's
# load, GoogleTest's and the fixtures' inline functions), which a batch pays once; a batch costs about
# half of its files compiled one by one. A source that compiles for more than about five seconds on
# its own stays alone (cad_unity_apart), so that no batch takes much over eight seconds or a
# gigabyte; the programs of the lower floors, whose files take one to three seconds, batch four. A
# source with options of its own (cad_line_tables_only, cad_test_loops_optimised) stays alone too:
# cad_unity_batches leaves it out by itself.
# Suites whose cases are tests of their own ("<module>/<Suite>", comma-separated): the sanitizer
# build (scripts/sanitize) lists its slowest suites here, so that their cases run side by side
# rather than one after another in one process at the end of the run.
set(KORVEX_TEST_SUITES_APART "" CACHE STRING "Test suites run case by case, comma-separated <module>/<Suite>")

function(cad_tests module)
  cmake_parse_arguments(T "RECURSE;CASES_APART" "PROCESSORS;BATCH" "LIBS" ${ARGN})
  if(T_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  set(target ${module}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${T_LIBS} cad_test_support GTest::gmock GTest::gtest_main)
  # The test code itself at -Og: the assertion macros and fixtures instantiate much and run little.
  # -O1 costs about a sixth more to compile and -O2 more again; -O0 is slower than either, since
  # every inline function a unit uses is then emitted and assembled (objects six times the size).
  # The code under test is the libraries', built as everywhere else. A test whose own loops do the
  # heavy work says so with cad_test_loops_optimised.
  target_compile_options(${target} PRIVATE -Og)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_BATCH)
    set(T_BATCH 3)
  endif()
  cad_unity_batches(${target} ${T_BATCH})
  if(T_CASES_APART)
    set(properties ENVIRONMENT "KORVEX_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
    if(T_PROCESSORS)
      list(APPEND properties PROCESSORS ${T_PROCESSORS})
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    return()
  endif()
  if(T_PROCESSORS)
    message(FATAL_ERROR "cad_tests(${module}): PROCESSORS is only for CASES_APART programs")
  endif()
  # As gtest_discover_tests does: the list is written when the program is linked, and CTest reads
  # it through an include file of the folder.
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${suites_file}
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D MODULE=${module}
            -D OUTPUT=${suites_file} -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D BIN_DIR=${CMAKE_BINARY_DIR}/bin
            -D APART=${KORVEX_TEST_SUITES_APART}
            -P ${PROJECT_SOURCE_DIR}/cmake/test_suites.cmake
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${suites_file}\")\n  include(\"${suites_file}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# cad_bench_program(<folder> LIBS <targets>...): one Google Benchmark program, bench_<folder>, from
# every bench/<folder>/*.cpp; the folder's main.cpp is its only main, each other file registers its
# benchmarks, and --benchmark_filter picks among them. LIBS is what all of the folder's files need.
# One program per folder rather than per file: each program links the static libraries once.
function(cad_bench_program folder)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target bench_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${B_LIBS} benchmark::benchmark)
  cad_unity_batches(${target})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# cad_line_tables_only(<source>...): compile these sources with line tables only (-g1) instead of
# full debug information. Meant for the units whose template instantiations are large (the generic
# record codecs over whole documents, Eigen's decompositions): their debug information alone takes
# the compiler's peak memory from about 1.2 GB to past 2 GB, and is never read there; backtraces and
# line numbers stay. scripts/measure_compile_memory finds the units that need it.
function(cad_line_tables_only)
  set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND PROPERTY COMPILE_OPTIONS -g1)
endfunction()

# cad_test_loops_optimised(<source>...): compile these test sources at -O1 instead of the tests'
# -Og, for the few whose own code runs the long loops (a brute-force reference over a large mesh):
# at -Og their small helpers and lambdas stay calls and the test runs several times slower. The
# floor's precompiled header stays valid, since both levels define the same macros.
function(cad_test_loops_optimised)
  set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND PROPERTY COMPILE_OPTIONS -O1)
endfunction()

# cad_test_pch(<owner> HEADERS <header>... LIBS <targets>... USERS <test target>...): one
# precompiled header for the test programs of a floor: the floor's own heavy header (if any) and
# GoogleTest's, which every test unit includes and which costs about two seconds a unit to parse.
# The libraries' precompiled headers stay without it, since each unit of theirs would then also
# instantiate what GoogleTest's inline functions use. <owner> is an object library of one empty unit,
# compiled as the tests are (LIBS give it their definitions, -Og their optimisation), so that the
# compiler accepts its header for every unit of USERS.
function(cad_test_pch owner)
  cmake_parse_arguments(P "" "" "HEADERS;LIBS;USERS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/generated/${owner}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The unit that holds a precompiled header of the tests.\n")
  add_library(${owner} OBJECT ${source})
  target_link_libraries(${owner} PRIVATE ${P_LIBS} cad_test_support GTest::gtest)
  target_compile_options(${owner} PRIVATE -Og)
  cad_shared_pch(${owner} HEADERS ${P_HEADERS} <gtest/gtest.h> USERS ${P_USERS})
endfunction()

# cad_shared_pch(<owner> HEADERS <header>... USERS <target>...): precompiles the headers in <owner>
# and lets every target of USERS reuse that one precompiled header instead of parsing the headers
# in each of its units. Meant for the few project headers that nearly every unit of a floor reads
# and that cost seconds to parse (the application state above all): a light interface unit then
# compiles in well under half its time, a heavy one saves only those seconds. All the targets share the compile flags that
# matter to the compiler's validity check (definitions, optimisation, debug level), so one file
# serves all of them; -Winvalid-pch makes a mismatch show instead of silently parsing again.
function(cad_shared_pch owner)
  cmake_parse_arguments(P "" "" "HEADERS;USERS" ${ARGN})
  target_precompile_headers(${owner} PRIVATE ${P_HEADERS})
  target_compile_options(${owner} PRIVATE -Winvalid-pch)
  foreach(user ${P_USERS})
    if(TARGET ${user})
      target_precompile_headers(${user} REUSE_FROM ${owner})
      target_compile_options(${user} PRIVATE -Winvalid-pch)
    endif()
  endforeach()
endfunction()
