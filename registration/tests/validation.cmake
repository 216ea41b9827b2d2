# The validation engine, its rule routines and the small field services.
zarn_add_test(registration_validation_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ValidationTest.h ${CMAKE_CURRENT_LIST_DIR}/ValidationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestValidationRules.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestValidationEngine.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestValidationServices.cpp
  LIBS registration zarn_enctestsupport)
