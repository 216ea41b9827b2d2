# What `cmake --install` puts where: the program folder as the build lays it out in bin/
# (the program, its libraries, the plug-ins in IMPORT/, the decoder library in POLK/, the
# string libraries and the files that ship beside the program) goes to lib/zarn/ below the
# prefix, the programs a user starts are linked into bin/, and the desktop entry and the
# icon go where a desktop looks for them. The tests, the benchmarks and the fuzz targets
# are not installed.

include(GNUInstallDirs)
set(ZARN_INSTALL_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/zarn" CACHE STRING
    "Where the program folder is installed, below the prefix")

# The programs a user or an administrator starts by name.
set(ZARN_USER_PROGRAMS kelbpellox kelbaccesscode kelbtablemaint kelbhostsim kelbsentrumsim kelbdemoseed)

# Installs every program and shared library of our own that is not a test's or a
# benchmark's, each into the folder of the program folder it is built into.
function(zarn_install_program)
  zarn_collect_targets(targets "${PROJECT_SOURCE_DIR}")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    get_target_property(source ${target} SOURCE_DIR)
    if(source MATCHES "/(tests|bench)(/|$)" OR target MATCHES "^fuzz_")
      continue()
    endif()
    if(type STREQUAL "EXECUTABLE")
      get_target_property(output ${target} RUNTIME_OUTPUT_DIRECTORY)
    else()
      get_target_property(output ${target} LIBRARY_OUTPUT_DIRECTORY)
    endif()
    if(NOT output)
      set(output "${ZARN_BIN_DIR}")
    endif()
    file(RELATIVE_PATH folder "${ZARN_BIN_DIR}" "${output}")
    if(folder MATCHES "^\\.\\.")
      continue() # a tool of the build's own (the string resource compiler)
    endif()
    # The libraries lie in the program folder itself: a plug-in one folder down finds
    # them one up. The build's program folder is laid out the same way, so the same
    # search path serves both, and an installed copy never reaches back into the build.
    if(folder STREQUAL "")
      set(rpath "$ORIGIN")
    else()
      set(rpath "$ORIGIN;$ORIGIN/..")
    endif()
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}" BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS ${target}
            RUNTIME DESTINATION "${ZARN_INSTALL_PROGRAM_DIR}/${folder}"
            LIBRARY DESTINATION "${ZARN_INSTALL_PROGRAM_DIR}/${folder}")
  endforeach()

  # The files the build lays beside the program: settings, the plug-ins' definition
  # files, the decoder's model-name files, the translator's files, the host simulator's
  # settings and its file server.
  install(DIRECTORY "${ZARN_BIN_DIR}/" DESTINATION "${ZARN_INSTALL_PROGRAM_DIR}"
          FILES_MATCHING
          PATTERN "*.ini" PATTERN "*.INI" PATTERN "*.CSV" PATTERN "*.TAB" PATTERN "*.2ND"
          PATTERN "*.TRN" PATTERN "*.XSL" PATTERN "*.ZDF" PATTERN "*.txt" PATTERN "*.tbl"
          PATTERN "*.TBL"
          PATTERN "CMakeFiles" EXCLUDE)

  # The programs by name in bin/, as links into the program folder (the program finds
  # its folder through its own executable, wherever it is started from).
  foreach(program ${ZARN_USER_PROGRAMS})
    if(TARGET ${program})
      install(CODE "
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(CREATE_LINK \"../${ZARN_INSTALL_PROGRAM_DIR}/${program}\"
             \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" SYMBOLIC)")
    endif()
  endforeach()

  install(FILES "${PROJECT_SOURCE_DIR}/app/resources/zarn.desktop"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${PROJECT_SOURCE_DIR}/app/resources/zarn.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  # The demo's host settings and file server, for a demo data root (scripts/start-demo.sh).
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/demo/" DESTINATION "${CMAKE_INSTALL_DATADIR}/zarn/demo"
          PATTERN "seed" EXCLUDE)
  install(PROGRAMS "${PROJECT_SOURCE_DIR}/scripts/start-demo.sh" DESTINATION "${CMAKE_INSTALL_DATADIR}/zarn")
endfunction()
