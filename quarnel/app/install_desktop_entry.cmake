# Runs at install time (included by cmake_install.cmake): writes the desktop
# entry with Exec pointing at the installed program under the prefix chosen
# for this installation, which is only known now, not when the build was
# configured. Expects QUARNEL_DESKTOP_TEMPLATE, QUARNEL_PROGRAM_REL (the
# program relative to the prefix) and QUARNEL_APPLICATIONS_REL.

# A relative --prefix is relative to the folder the installation runs in.
get_filename_component(quarnel_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(quarnel_exec "${quarnel_prefix}/${QUARNEL_PROGRAM_REL}")

# Exec quoting of desktop entries: "%" is doubled; a path with blanks or
# shell characters is put in double quotes, inside which ", `, $ and \ take a
# backslash; then every backslash is doubled once more because Exec is a
# string value.
string(REPLACE "%" "%%" quarnel_exec "${quarnel_exec}")
if(quarnel_exec MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quarnel_exec "${quarnel_exec}")
  set(quarnel_exec "\"${quarnel_exec}\"")
endif()
string(REPLACE "\\" "\\\\" QUARNEL_EXEC "${quarnel_exec}")

set(quarnel_entry "$ENV{DESTDIR}${quarnel_prefix}/${QUARNEL_APPLICATIONS_REL}/quarnel.desktop")
message(STATUS "Installing: ${quarnel_entry}")
configure_file("${QUARNEL_DESKTOP_TEMPLATE}" "${quarnel_entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${quarnel_entry}")
