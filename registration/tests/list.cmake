# The transaction list window, and the road of a new registration through it.
zarn_add_test(registration_list_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.h ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ListTest.h ${CMAKE_CURRENT_LIST_DIR}/ListTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegistrationsSelService.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestTfrmRegistrationsSel.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestMainRoadList.cpp
  LIBS registration zarn_enctestsupport kelbhostsim_regt)
