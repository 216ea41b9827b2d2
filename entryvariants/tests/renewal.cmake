# The renewal family: wizard, entry dialog and their rules, and its road from the list
# through the program's families service to the host simulator.
set(ZARN_REG_TESTS ${CMAKE_CURRENT_LIST_DIR}/../../registration/tests)
zarn_add_test(entryvariants_renewal_tests
  SOURCES ${ZARN_REG_TESTS}/TransmitTest.h ${ZARN_REG_TESTS}/TransmitTest.cpp
          ${ZARN_REG_TESTS}/ListTest.h ${ZARN_REG_TESTS}/ListTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRenewal.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRenEntryScreenState.cpp
  LIBS entryvariants pelloxapp zarn_enctestsupport kelbhostsim_regt)
target_include_directories(entryvariants_renewal_tests PRIVATE ${ZARN_REG_TESTS})
