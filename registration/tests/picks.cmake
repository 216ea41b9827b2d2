# The registration entry dialog's picks handlers.
zarn_add_test(registration_picks_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.h ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RegEntryDlgTest.h ${CMAKE_CURRENT_LIST_DIR}/RegEntryDlgTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryPicks.cpp
  LIBS registration zarn_enctestsupport kelbhostsim_regt)
