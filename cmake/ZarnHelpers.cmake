# zarn_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One GoogleTest executable registered with CTest. Every test runs headless on its own
# temporary data root (see core/tests/support).
function(zarn_add_test name)
  if(NOT ZARN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zarn_testsupport ${ARG_LIBS} GTest::gtest zarn_warnings)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${ZARN_BIN_DIR}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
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
# Called once every folder is added.
function(zarn_check_own_targets)
  zarn_collect_targets(targets "${PROJECT_SOURCE_DIR}")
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
      target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp")
    endif()
  endforeach()
endfunction()
