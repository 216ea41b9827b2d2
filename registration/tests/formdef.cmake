# The registration entry dialog's definition table, and its pages built offscreen.
zarn_add_test(registration_formdef_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryFormDef.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestRegEntryFormRender.cpp
  LIBS registration)
