# The batch transmission from the transaction list.
zarn_add_test(registration_batch_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.h ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestTBatchTransmit.cpp
  LIBS registration zarn_enctestsupport kelbhostsim_regt)
