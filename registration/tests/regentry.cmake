# The registration entry dialog: life cycle, screen state, toolbar and plate settlement.
zarn_add_test(registration_regentry_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.h ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RegEntryDlgTest.h ${CMAKE_CURRENT_LIST_DIR}/RegEntryDlgTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryDlg.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryLookups.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryVin.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryMessageJump.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryPartyTypes.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryDlgControls.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryDlgRows.cpp
  LIBS registration zarn_enctestsupport kelbhostsim_regt)
