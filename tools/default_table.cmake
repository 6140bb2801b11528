# Writes the default table with `mnemo-table new` where there is none yet: an existing
# table, or a link by its name, is kept as it is.
#   cmake -DTOOL=path/to/mnemo-table -DTABLE=path/to/mnemo.tbl -P default_table.cmake
if(EXISTS "${TABLE}" OR IS_SYMLINK "${TABLE}")
  return()
endif()
execute_process(COMMAND "${TOOL}" new "${TABLE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TOOL} new ${TABLE} failed (${result})")
endif()
