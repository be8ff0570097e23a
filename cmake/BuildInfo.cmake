# The 8-hex-digit source revision, taken from git when the build is configured. A new commit
# re-runs the configure step because the current branch's ref file is a configure dependency.
set(KORVEX_SOURCE_REVISION "00000000")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=8 HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE rev OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND rev MATCHES "^[0-9a-f]+$")
    string(SUBSTRING "${rev}" 0 8 KORVEX_SOURCE_REVISION)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/.git/HEAD)
  execute_process(COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE head_ref OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(head_ref AND EXISTS ${PROJECT_SOURCE_DIR}/.git/${head_ref})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/.git/${head_ref})
  endif()
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/build_revision.h.in
  ${PROJECT_BINARY_DIR}/generated/cad_core/build_revision.h @ONLY)
