# The salvage title: its small rules, its wizard, its entry window with validation and
# transmission of a salvage title, and the clerk's whole road through the program's
# windows.
zarn_add_test(entryvariants_salvage_rules_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestTSagTitleRules.cpp
  LIBS entryvariants)

zarn_add_test(entryvariants_salvage_wizard_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests/RegWizardTest.h
          ${CMAKE_CURRENT_LIST_DIR}/TestTfrmSagWizard.cpp
  LIBS entryvariants zarn_enctestsupport)
target_include_directories(entryvariants_salvage_wizard_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests)

zarn_add_test(entryvariants_salvage_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests/TransmitTest.h
          ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests/TransmitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests/RegEntryDlgTest.h
          ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests/RegEntryDlgTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestTfrmSagTitleEntryDlg.cpp
  LIBS entryvariants zarn_enctestsupport kelbhostsim_regt)
target_include_directories(entryvariants_salvage_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests)

zarn_add_test(entryvariants_mainroad_salvage_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../../app/tests/GuiTestBase.h
          ${CMAKE_CURRENT_LIST_DIR}/../../app/tests/GuiTestBase.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../../app/tests/MainRoadTest.h
          ${CMAKE_CURRENT_LIST_DIR}/../../app/tests/MainRoadTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestMainRoadSalvage.cpp
  LIBS pelloxapp demoseed wirrel
  LABELS app)
target_include_directories(entryvariants_mainroad_salvage_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../app/tests)
