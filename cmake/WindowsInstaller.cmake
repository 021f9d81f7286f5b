# parqueta-setup: Parqueta-Setup-<version>-x64.exe, the setup program of the
# 64-bit Parqueta.scr, made with NSIS's makensis (Debian package nsis) from
# resources/windows/Parqueta.nsi. Part of the default build of the x86_64
# tree; the 32-bit .scr stays a plain file.
if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  return()
endif()
find_program(PARQUETA_MAKENSIS makensis)
if(NOT PARQUETA_MAKENSIS)
  message(WARNING "makensis not found (Debian package nsis): no setup program is built")
  return()
endif()

set(setupDir ${PROJECT_SOURCE_DIR}/resources/windows)
set(setupExe ${PROJECT_BINARY_DIR}/Parqueta-Setup-${PROJECT_VERSION}-x64.exe)
# Notepad before Windows 10 shows a file with bare line feeds as one line.
set(setupReadme ${CMAKE_CURRENT_BINARY_DIR}/setup/README.txt)
configure_file(${setupDir}/README.txt ${setupReadme} @ONLY NEWLINE_STYLE CRLF)

add_custom_command(OUTPUT ${setupExe}
  COMMAND ${PARQUETA_MAKENSIS} -V2 -WX -NOCD
    -DVERSION=${PROJECT_VERSION}
    -DSCR=$<TARGET_FILE:parqueta-scr>
    -DREADME=${setupReadme}
    -DICON=${PROJECT_SOURCE_DIR}/resources/Parqueta.ico
    -DOUTFILE=${setupExe}
    ${setupDir}/Parqueta.nsi
  DEPENDS parqueta-scr ${setupDir}/Parqueta.nsi ${setupReadme} ${PROJECT_SOURCE_DIR}/resources/Parqueta.ico
  COMMENT "Making the setup program ${setupExe}"
  VERBATIM)
add_custom_target(parqueta-setup ALL DEPENDS ${setupExe})
