# The table-driven entry-dialog framework: definitions, building, binding and events.
zarn_add_test(registration_entryform_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestEntryFormDef.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestEntryForm.cpp
  LIBS registration)
