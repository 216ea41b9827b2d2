# The record preparation steps of the registration entry dialog, its widget-free screen
# rules and the value checks of its fields.
zarn_add_test(registration_preparation_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ValidationTest.h ${CMAKE_CURRENT_LIST_DIR}/ValidationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryPreparation.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryFieldChecks.cpp
  LIBS registration zarn_enctestsupport)
