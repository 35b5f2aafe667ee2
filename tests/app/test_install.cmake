# Installs the build tree into a fresh prefix (a folder name with a blank, so
# the Exec quoting matters) and checks that the desktop entry's Exec and the
# bin link both start the installed program.
# Usage: cmake -DBUILD_DIR=<build tree> -DPREFIX=<fresh folder> -P test_install.cmake

function(fail message)
  message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  fail("cmake --install failed (${status}):\n${output}")
endif()

set(entry "${PREFIX}/share/applications/quarnel.desktop")
if(NOT EXISTS "${entry}")
  fail("no desktop entry at ${entry}")
endif()
file(STRINGS "${entry}" exec_lines REGEX "^Exec=")
list(LENGTH exec_lines count)
if(NOT count EQUAL 1)
  fail("expected one Exec line in ${entry}, found ${count}")
endif()

# Undo the string-value escaping, then the Exec quoting (this entry has one
# argument, the program itself).
string(REGEX REPLACE "^Exec=" "" exec "${exec_lines}")
string(REPLACE "\\\\" "\\" exec "${exec}")
if(exec MATCHES "^\"(.*)\"$")
  string(REGEX REPLACE "\\\\(.)" "\\1" exec "${CMAKE_MATCH_1}")
endif()
string(REPLACE "%%" "%" exec "${exec}")

get_filename_component(prefix_abs "${PREFIX}" ABSOLUTE)
if(NOT exec STREQUAL "${prefix_abs}/lib/quarnel/quarnel")
  fail("Exec names ${exec}, not the program under ${prefix_abs}")
endif()

# Started without a display, the installed program (found libraries and all)
# ends at once with its own fatal start-up error: proof that it runs.
foreach(program IN ITEMS "${exec}" "${PREFIX}/bin/quarnel")
  execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${program}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status EQUAL 1 OR NOT err MATCHES "^Cannot open a display: ")
    fail("${program} did not start as the installed program (status ${status}):\n${out}${err}")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
