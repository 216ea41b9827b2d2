# The compiler settings of our own code: the warning set, and the sanitizers of the test
# build (scripts/test.sh). A warning fails the build only where it is asked for: the test
# command (and so CI) and developers' builds turn ZARN_WARNINGS_AS_ERRORS on; a user's
# build (the run command, a plain cmake build) shows warnings and goes on, whatever the
# compiler and its version.

option(ZARN_WARNINGS_AS_ERRORS "Fail the build on a warning in our own code" OFF)
option(ZARN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZARN_FUZZ "Build the libFuzzer targets (Clang only; needs ZARN_SANITIZE)" OFF)

# Every target of ours links this (zarn_check_own_targets makes sure of it); code from
# outside (Qt, GoogleTest) keeps its own warnings.
add_library(zarn_warnings INTERFACE)
target_compile_options(zarn_warnings INTERFACE -Wall -Wextra)
if(ZARN_WARNINGS_AS_ERRORS)
  target_compile_options(zarn_warnings INTERFACE -Werror)
endif()

# lld links the large sanitized programs several times faster than the system linker.
find_program(ZARN_LLD ld.lld)
if(ZARN_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_link_options(-fuse-ld=lld)
endif()

if(ZARN_SANITIZE)
  # Every object of the tree, programs and libraries alike, so that a fault is caught
  # wherever it happens. UB stops the program instead of printing and going on, so a
  # test that hits it fails.
  set(ZARN_SANITIZER_FLAGS
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${ZARN_SANITIZER_FLAGS})
  add_link_options(${ZARN_SANITIZER_FLAGS})
  # A sanitized Debug build is optimised a little, as AddressSanitizer's documentation
  # advises: unoptimised, every local lives in memory and every access to it is checked,
  # which made the tests and the fuzz targets two to three times slower. The frame
  # pointers stay, so the stack traces stay whole.
  add_compile_options($<$<CONFIG:Debug>:-O1>)
endif()

# How much debug information a build with it carries: "full", or "lines" (file and line
# of each instruction only, enough for the sanitizers' and the debugger's stack traces;
# the objects are smaller and a little quicker to compile and link).
set(ZARN_DEBUG_INFO full CACHE STRING "Debug information: full or lines")
set_property(CACHE ZARN_DEBUG_INFO PROPERTY STRINGS full lines)
if(ZARN_DEBUG_INFO STREQUAL "lines")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
elseif(NOT ZARN_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "ZARN_DEBUG_INFO is full or lines, not ${ZARN_DEBUG_INFO}")
endif()

if(ZARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZARN_FUZZ needs Clang (libFuzzer); this build uses ${CMAKE_CXX_COMPILER_ID}")
  endif()
  if(NOT ZARN_SANITIZE)
    message(FATAL_ERROR "ZARN_FUZZ needs ZARN_SANITIZE: the fuzz targets run under ASan and UBSan")
  endif()
  # The coverage instrumentation of the fuzz targets and of the libraries they cover,
  # without the Qt and standard-library functions FuzzCoverageIgnore.txt names. The list
  # is used through a copy named by its contents: ccache does not read the list, but it
  # sees the flag, so a changed list compiles anew instead of taking objects from the cache.
  set(ignore "${PROJECT_SOURCE_DIR}/cmake/FuzzCoverageIgnore.txt")
  file(SHA256 "${ignore}" ignore_hash)
  string(SUBSTRING "${ignore_hash}" 0 12 ignore_hash)
  set(ignore_copy "${CMAKE_BINARY_DIR}/FuzzCoverageIgnore-${ignore_hash}.txt")
  configure_file("${ignore}" "${ignore_copy}" COPYONLY)
  set(ZARN_FUZZ_COVERAGE_FLAGS -fsanitize=fuzzer-no-link "-fsanitize-coverage-ignorelist=${ignore_copy}")
endif()
