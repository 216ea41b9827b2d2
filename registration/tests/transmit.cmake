# The single transmission, its dialogs and the main road of a registration.
zarn_add_test(registration_transmit_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.h ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestTTransRegt.cpp ${CMAKE_CURRENT_LIST_DIR}/TestTransmitDialogs.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestTDocDestructionReport.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestMainRoadHeadless.cpp
  LIBS registration zarn_enctestsupport kelbhostsim_regt)
