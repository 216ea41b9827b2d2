# The registration wizard and the "Save to Template" dialog.
zarn_add_test(registration_wizard_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegWizardTest.h
          ${CMAKE_CURRENT_LIST_DIR}/TestTfrmRegWizard.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestTNewRegistration.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestTfrmSaveTemplate.cpp
  LIBS registration zarn_enctestsupport)
