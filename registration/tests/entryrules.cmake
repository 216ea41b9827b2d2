# The entry windows' rules without a window: the plate bookkeeping and the window's own
# registration cursor, the screen state and the party rules.
zarn_add_test(registration_entryrules_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.h ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RegEntryDlgTest.h ${CMAKE_CURRENT_LIST_DIR}/RegEntryDlgTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestTPlateReservation.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestTRegtRow.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryScreenState.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryPartyRules.cpp
  LIBS registration zarn_enctestsupport kelbhostsim_regt)
