# The title entry window: its frame, handlers, validation and transmission of a title, and
# the clerk's whole road through the program's windows (the main-road fixture of the
# program's window tests).
zarn_add_test(entryvariants_title_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests/TransmitTest.h
          ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests/TransmitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests/RegEntryDlgTest.h
          ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests/RegEntryDlgTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestTfrmRegTitleEntryDlg.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestEntryEForms.cpp
  LIBS entryvariants zarn_enctestsupport kelbhostsim_regt)
target_include_directories(entryvariants_title_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests)
target_compile_definitions(entryvariants_title_tests PRIVATE
  ZARN_SHIPPED_PELLOX_INI="${CMAKE_CURRENT_LIST_DIR}/../../hostservices/Pellox.ini")

zarn_add_test(entryvariants_mainroad_title_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../../app/tests/GuiTestBase.h
          ${CMAKE_CURRENT_LIST_DIR}/../../app/tests/GuiTestBase.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../../app/tests/MainRoadTest.h
          ${CMAKE_CURRENT_LIST_DIR}/../../app/tests/MainRoadTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestMainRoadTitle.cpp
  LIBS pelloxapp demoseed wirrel
  LABELS app)
target_include_directories(entryvariants_mainroad_title_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../app/tests)
