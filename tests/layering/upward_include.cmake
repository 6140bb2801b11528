# An include that goes up or sideways between layers, or to a layer below that the layer's
# row in ARCHITECTURE.md does not name, must not compile. In a scratch copy
# of the program's sources, each case adds one such include to a file of a lower layer and
# compiles that file exactly as the build does; the file must compile without it and fail
# with it, for want of the header.
#   cmake -DSOURCE=<source tree> -DSCRATCH=<empty directory> -P upward_include.cmake

# file of the lower layer | header of a layer it may not use
set(cases
  "field/edit_buffer.cpp|table/table_store.h"
  "table/table_store.cpp|field/edit_buffer.h"
  "table/listing.cpp|editor/table_grid.h"
  "editor/table_grid.cpp|shell/main_menu.h"
  "editor/table_editor.cpp|platform/terminal/terminal_display.h"
  "shell/main_menu.cpp|tool/commands.h"
  "tool/usage.cpp|shell/program.h"
  "platform/emulated_pc/screen.cpp|platform/terminal/screen_renderer.h"
  "platform/system/files.cpp|platform/emulated_pc/console.h"
  "platform/text/text.cpp|table/table_store.h"
  # past a layer the row leaves out: what a layer links is its own, not its users'
  "editor/table_grid.cpp|platform/system/files.h"
  "field/edit_buffer.cpp|platform/system/child_program.h"
  "field/edit_buffer.cpp|platform/terminal/terminal_mode.h"
  "table/listing.cpp|platform/terminal/screen_renderer.h"
  "tool/usage.cpp|platform/terminal/terminal_mode.h"
  "shell/main_menu.cpp|platform/terminal/terminal_display.h"
  # the text room is below the emulated PC; the table and the tool use it, not the PC
  "table/listing.cpp|platform/emulated_pc/screen.h"
  "tool/usage.cpp|platform/emulated_pc/console.h"
  "platform/text/utf8.cpp|platform/emulated_pc/screen.h"
  "platform/text/safe_text.cpp|platform/system/files.h")

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/source)
file(GLOB top RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(entry ${top})
  # The layers and what configuring needs; no build tree, no tests.
  if(entry MATCHES "^(CMakeLists.txt|platform|table|field|editor|shell|tool|tools)$")
    file(COPY ${SOURCE}/${entry} DESTINATION ${SCRATCH}/source)
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SCRATCH}/source -B ${SCRATCH}/build -DMNEMO_TESTS=OFF
          -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  RESULT_VARIABLE configured OUTPUT_QUIET)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the scratch copy does not configure")
endif()
file(READ ${SCRATCH}/build/compile_commands.json commands)
string(JSON count LENGTH ${commands})

# The compiler's words for one file, as the build gives them, checking syntax only.
function(compile_command file result)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON path GET ${commands} ${index} file)
    if(path STREQUAL "${SCRATCH}/source/${file}")
      string(JSON command GET ${commands} ${index} command)
      string(JSON directory GET ${commands} ${index} directory)
      separate_arguments(words UNIX_COMMAND "${command}")
      set(${result} ${words} -fsyntax-only PARENT_SCOPE)
      set(${result}_directory ${directory} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${file}: not compiled by the build")
endfunction()

set(failures 0)
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 header)
  compile_command(${file} words)
  set(path ${SCRATCH}/source/${file})
  file(READ ${path} original)
  execute_process(COMMAND ${words} WORKING_DIRECTORY ${words_directory}
                  RESULT_VARIABLE plain OUTPUT_QUIET ERROR_QUIET)
  file(WRITE ${path} "#include \"${header}\"\n${original}")
  execute_process(COMMAND ${words} WORKING_DIRECTORY ${words_directory}
                  RESULT_VARIABLE added OUTPUT_QUIET ERROR_VARIABLE errors)
  file(WRITE ${path} "${original}")
  if(NOT plain EQUAL 0)
    message(SEND_ERROR "${file} does not compile as it is")
    math(EXPR failures "${failures} + 1")
  elseif(added EQUAL 0 OR NOT errors MATCHES "${header}: No such file")
    message(SEND_ERROR "${file} compiles with #include \"${header}\"")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "refused: ${file} -> ${header}")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
list(LENGTH cases total)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${total} cases crossed a layer")
endif()
