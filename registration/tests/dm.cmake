# The registration data module.
zarn_add_test(registration_dm_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestTdmPELLOXRegt.cpp
  LIBS registration zarn_enctestsupport)
