# A test program's sources are compiled a few at a time as one unit: most of a test
# source's compile time goes to the same GoogleTest and Qt headers, and a small machine
# builds the suite in about half the time. 1 compiles each source on its own.
set(ZARN_TEST_UNITY_BATCH 8 CACHE STRING "How many sources of a test program are compiled as one unit")
# The same for the libraries and programs (1: each source on its own). A source that
# cannot share a unit with its neighbours sets SKIP_UNITY_BUILD_INCLUSION.
set(ZARN_UNITY_BATCH 8 CACHE STRING "How many sources of a library or program are compiled as one unit")

# zarn_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One GoogleTest executable registered with CTest. Every test runs headless on its own
# temporary data root (see core/tests/support).
function(zarn_add_test name)
  if(NOT ZARN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ZARN_TEST_UNITY_BATCH GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZARN_TEST_UNITY_BATCH})
  endif()
  target_link_libraries(${name} PRIVATE zarn_testsupport ${ARG_LIBS} GTest::gtest zarn_warnings)
  zarn_register_gtest(${name} SOURCES ${ARG_SOURCES} LABELS ${ARG_LABELS})
endfunction()

# How CTest runs the cases of a test program:
# - "case": each case is a test of its own (`ctest -R <Suite.Case>` runs one), found by
#   listing the program's cases after it is built; each case starts the program afresh.
# - "batch": a program's cases run ZARN_TEST_BATCH at a time in one process, through
#   GoogleTest's sharding (tests named <program>.batch<k>; a failure's output names the
#   case). Starting a sanitized Qt program and its first database costs more than most
#   cases, so the whole suite takes a fraction of the processor time; the test command
#   uses it. The batches are counted from the cases in the sources at configure time: a
#   case added since only makes a batch larger.
set(ZARN_TEST_RUN "case" CACHE STRING "case: one CTest test per case; batch: several cases a process")
set_property(CACHE ZARN_TEST_RUN PROPERTY STRINGS case batch)
set(ZARN_TEST_BATCH 8 CACHE STRING "Cases a process in the batch run")

# zarn_register_gtest(<program> SOURCES <files...> [LABELS <labels...>])
# Registers a GoogleTest program's cases with CTest the way ZARN_TEST_RUN says.
function(zarn_register_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LABELS" ${ARGN})
  if(ZARN_TEST_RUN STREQUAL "case")
    gtest_discover_tests(${name}
      WORKING_DIRECTORY "${ZARN_BIN_DIR}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 LABELS "${ARG_LABELS}"
      DISCOVERY_TIMEOUT 60)
    return()
  endif()
  if(NOT ZARN_TEST_RUN STREQUAL "batch")
    message(FATAL_ERROR "ZARN_TEST_RUN is case or batch, not ${ZARN_TEST_RUN}")
  endif()
  set(cases 0)
  foreach(source ${ARG_SOURCES})
    get_filename_component(path "${source}" ABSOLUTE)
    if(path MATCHES "\\.cpp$")
      file(STRINGS "${path}" lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
      list(LENGTH lines found)
      math(EXPR cases "${cases} + ${found}")
    endif()
  endforeach()
  math(EXPR batches "(${cases} + ${ZARN_TEST_BATCH} - 1) / ${ZARN_TEST_BATCH}")
  if(batches LESS 1)
    set(batches 1)
  endif()
  math(EXPR last "${batches} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.batch${index} COMMAND ${name} WORKING_DIRECTORY "${ZARN_BIN_DIR}")
    # The larger programs start first, so that a small machine does not end on one of them.
    set_tests_properties(${name}.batch${index} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${batches};GTEST_SHARD_INDEX=${index}"
      LABELS "${ARG_LABELS}"
      COST ${cases})
  endforeach()
endfunction()

# Collects the targets defined in dir and the folders below it.
function(zarn_collect_targets out dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    zarn_collect_targets(below "${subdir}")
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every target built from our sources links zarn_warnings, so no folder escapes the
# warning set; in a sanitized build every program also carries the sanitizers' settings.
# A target that does not say otherwise compiles its sources ZARN_UNITY_BATCH at a time.
# Called once every folder is added.
function(zarn_check_own_targets)
  zarn_collect_targets(targets "${PROJECT_SOURCE_DIR}")
  if(ZARN_SANITIZE)
    # Compiled once, linked into every program.
    add_library(zarn_sanitizer_defaults OBJECT "${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp")
    target_link_libraries(zarn_sanitizer_defaults PRIVATE zarn_warnings)
  endif()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(NOT "zarn_warnings" IN_LIST libs)
      message(FATAL_ERROR "The target ${target} does not link zarn_warnings (the warning set of our own code)")
    endif()
    if(ZARN_SANITIZE AND type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:zarn_sanitizer_defaults>)
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity AND ZARN_UNITY_BATCH GREATER 1)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZARN_UNITY_BATCH})
    endif()
  endforeach()
endfunction()

# Fails the configuration when target links, directly or through the libraries it
# links, one of the forbidden libraries.
function(zarn_forbid_links target)
  set(pending ${target})
  set(visited "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST visited OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND visited ${current})
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      if(link IN_LIST ARGN)
        message(FATAL_ERROR "${target} must not link ${link} (through ${current})")
      endif()
      if(TARGET ${link})
        get_target_property(imported ${link} IMPORTED)
        if(NOT imported)
          list(APPEND pending ${link})
        endif()
      endif()
    endforeach()
  endwhile()
endfunction()

# zarn_check_layers(WIDGET_FREE <targets...> UI <targets...> ROOTS <folders...>
#                   CORE_ONLY <targets...>)
# The layers below the widgets: a WIDGET_FREE target links neither Qt Widgets nor Qt
# Print Support nor a UI target, and a CORE_ONLY target (it may have widgets of its own)
# does not link the core's widgets (coreui); the configuration fails otherwise. The test check_layers (label
# "layers", scripts/check-layers.sh) fails when a source of a WIDGET_FREE target includes
# a header of Qt Widgets or Qt Print Support, or a header of a UI target (found beside
# the source or under one of the ROOTS).
function(zarn_check_layers)
  cmake_parse_arguments(ARG "" "" "WIDGET_FREE;UI;ROOTS;CORE_ONLY" ${ARGN})
  foreach(target ${ARG_WIDGET_FREE})
    zarn_forbid_links(${target} Qt6::Widgets Qt6::PrintSupport ${ARG_UI})
  endforeach()
  foreach(target ${ARG_CORE_ONLY})
    zarn_forbid_links(${target} coreui)
  endforeach()
  if(NOT ZARN_BUILD_TESTS)
    return()
  endif()
  get_target_property(widget_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  list(FILTER widget_dirs INCLUDE REGEX "/QtWidgets$")
  list(GET widget_dirs 0 widget_dir)
  get_filename_component(qt_include_dir "${widget_dir}" DIRECTORY)
  set(arguments --qt "${qt_include_dir}")
  foreach(root ${ARG_ROOTS})
    list(APPEND arguments --root "${root}")
  endforeach()
  foreach(kind UI WIDGET_FREE)
    foreach(target ${ARG_${kind}})
      set(list "${CMAKE_BINARY_DIR}/layers/${target}.sources")
      file(GENERATE OUTPUT "${list}" CONTENT
        "$<TARGET_PROPERTY:${target},SOURCE_DIR>\n$<JOIN:$<TARGET_PROPERTY:${target},SOURCES>,\n>\n")
      if(kind STREQUAL "UI")
        list(APPEND arguments --ui "${list}")
      else()
        list(APPEND arguments "${list}")
      endif()
    endforeach()
  endforeach()
  add_test(NAME check_layers COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/check-layers.sh" ${arguments})
  set_tests_properties(check_layers PROPERTIES LABELS "layers")
endfunction()

# Fuzzing of the parsers that read outside input.
#   ctest -L replay             every seed and regression input once (the normal run)
#   ninja fuzz_targets; ctest -L fuzz   fuzzing, ZARN_FUZZ_SECONDS per target (fuzz build only)
# CI fuzzes one target a run, in turn (scripts/test.sh).
set(ZARN_FUZZ_SECONDS 30 CACHE STRING "How long each fuzz test fuzzes, in seconds")
# What one fuzzing process may take: a bigger input or more memory is a finding.
set(ZARN_FUZZ_RSS_MB 2048 CACHE STRING "The memory a fuzz target may use, in MB")

# zarn_add_fuzz_target(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>]
#                      [MAX_LEN <bytes>] [COVER <libraries...>] [DEFINITIONS <defs...>])
# A libFuzzer harness (LLVMFuzzerTestOneInput) with its seed corpus in corpus/<name>/
# and the inputs that once failed in regressions/<name>/ (both beside the caller's
# CMakeLists.txt). The harness includes FuzzSupport.h (core/tests/fuzz). Two programs
# come of it:
# - <name>_replay: the harness under a plain main that runs every seed and every
#   regression input once. Its test is part of the normal run in every build (label
#   "replay": a label with "fuzz" in it would leave it out), so a mended fault stays
#   mended.
# - <name> (ZARN_FUZZ only): the harness under libFuzzer. Its test, labelled "fuzz" (left
#   out of the normal run), fuzzes for ZARN_FUZZ_SECONDS starting from the seed corpus,
#   with inputs of at most MAX_LEN bytes (default 65536) and ZARN_FUZZ_RSS_MB of memory;
#   what it finds goes to fuzz-corpus/<name>/ and fuzz-artifacts/ in the build folder,
#   never into the source tree. Extra LABELS select it for other runs.
# DEFINITIONS are compile definitions of both programs (where the harness finds the
# shipped files it reads). COVER names the libraries of the parser: in a fuzz build they are compiled with
# libFuzzer's coverage, so that the fuzzing follows the parser's branches and not only
# the harness's.
function(zarn_add_fuzz_target name)
  if(NOT ZARN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "MAX_LEN" "SOURCES;LIBS;LABELS;COVER;DEFINITIONS" ${ARGN})
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 65536)
  endif()
  set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")
  set(regressions "${CMAKE_CURRENT_SOURCE_DIR}/regressions/${name}")
  if(NOT IS_DIRECTORY "${corpus}")
    message(FATAL_ERROR "The fuzz target ${name} has no seed corpus (${corpus})")
  endif()
  set(inputs "${corpus}")
  # A target whose fuzzing has found nothing yet has no regression inputs.
  if(IS_DIRECTORY "${regressions}")
    list(APPEND inputs "${regressions}")
  endif()
  set(support "${PROJECT_SOURCE_DIR}/core/tests/fuzz")

  add_executable(${name}_replay ${ARG_SOURCES} "${support}/FuzzReplayMain.cpp")
  target_include_directories(${name}_replay PRIVATE "${support}")
  target_compile_definitions(${name}_replay PRIVATE ${ARG_DEFINITIONS})
  target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS} zarn_warnings)
  add_test(NAME ${name}_replay COMMAND ${name}_replay ${inputs} WORKING_DIRECTORY "${ZARN_BIN_DIR}")
  set_tests_properties(${name}_replay PROPERTIES
    LABELS "replay" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

  if(NOT ZARN_FUZZ)
    return()
  endif()
  foreach(library ${ARG_COVER})
    target_compile_options(${library} PRIVATE ${ZARN_FUZZ_COVERAGE_FLAGS})
  endforeach()
  # Built on demand (the target fuzz_targets builds them all): a run fuzzes one of them.
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  if(NOT TARGET fuzz_targets)
    add_custom_target(fuzz_targets)
  endif()
  add_dependencies(fuzz_targets ${name})
  target_include_directories(${name} PRIVATE "${support}")
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  target_compile_options(${name} PRIVATE ${ZARN_FUZZ_COVERAGE_FLAGS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zarn_warnings)
  set(work "${CMAKE_BINARY_DIR}/fuzz-corpus/${name}")
  set(artifacts "${CMAKE_BINARY_DIR}/fuzz-artifacts")
  file(MAKE_DIRECTORY "${work}" "${artifacts}")
  # libFuzzer adds new inputs to the first folder only.
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${ZARN_FUZZ_SECONDS} -timeout=20 -print_final_stats=1
            -max_len=${ARG_MAX_LEN} -rss_limit_mb=${ZARN_FUZZ_RSS_MB}
            "-artifact_prefix=${artifacts}/${name}-" "${work}" ${inputs}
    WORKING_DIRECTORY "${ZARN_BIN_DIR}")
  # While fuzzing, AddressSanitizer keeps one frame of each allocation's stack. Its store
  # of stacks never shrinks, and the frames it takes through libraries built without
  # frame pointers (Qt, Poppler) are different each time: with whole stacks a target
  # grew past its memory limit in ten minutes and ran at a third of its speed. The
  # replay program, which runs a finding again, keeps whole stacks.
  set_tests_properties(${name} PROPERTIES
    LABELS "fuzz;${ARG_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=malloc_context_size=1")
endfunction()
