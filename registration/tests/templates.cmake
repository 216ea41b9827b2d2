# The registration templates: the list, the template entry dialog and Save to Template.
zarn_add_test(registration_templates_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.h ${CMAKE_CURRENT_LIST_DIR}/TransmitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RegEntryDlgTest.h ${CMAKE_CURRENT_LIST_DIR}/RegEntryDlgTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegTemplatesSel.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegTemplateEntryDlg.cpp
  LIBS registration zarn_enctestsupport kelbhostsim_regt)
