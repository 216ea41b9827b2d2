# The registration entry dialog's plate handlers.
zarn_add_test(registration_plate_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.h ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RegEntryDlgTest.h ${CMAKE_CURRENT_LIST_DIR}/RegEntryDlgTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryPlate.cpp
  LIBS registration zarn_enctestsupport kelbhostsim_regt)
