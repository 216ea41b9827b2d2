# The parties and address panels of the registration entry dialog.
zarn_add_test(registration_parties_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ValidationTest.h ${CMAKE_CURRENT_LIST_DIR}/ValidationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestTRegEntryParties.cpp
  LIBS registration zarn_enctestsupport)
