# The title wizard.
zarn_add_test(entryvariants_wizard_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests/RegWizardTest.h
          ${CMAKE_CURRENT_LIST_DIR}/TestTfrmRegthWizard.cpp
  LIBS entryvariants zarn_enctestsupport)
target_include_directories(entryvariants_wizard_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests)
