# Client code for Wayland protocols, generated at build time by wayland-scanner.
#
#   parqueta_wayland_protocols(TARGET name PROTOCOLS p1 p2 ...)
#
# makes a static library `name` holding the generated C glue of each protocol,
# with its client header (<p>-client-protocol.h) on the include path of
# whatever links it. A protocol is looked up in third_party/wlr-protocols
# (wlroots' own, which Debian does not package) and then in the installed
# wayland-protocols (stable/, staging/, unstable/ <name>/<p>.xml).
enable_language(C)
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
set(PLASMA_WAYLAND_PROTOCOLS_DIR /usr/share/plasma-wayland-protocols CACHE PATH
  "KDE's Wayland protocols (Debian: plasma-wayland-protocols)")
if(NOT WAYLAND_SCANNER)
  find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
endif()

function(parqueta_wayland_find_protocol name out)
  set(candidates "${PROJECT_SOURCE_DIR}/third_party/wlr-protocols/${name}.xml")
  if(WAYLAND_PROTOCOLS_DIR)
    # xdg-shell -> stable/xdg-shell/xdg-shell.xml; fractional-scale-v1 ->
    # staging/fractional-scale/fractional-scale-v1.xml;
    # xdg-output-unstable-v1 -> unstable/xdg-output/xdg-output-unstable-v1.xml
    string(REGEX REPLACE "(-unstable)?-v[0-9]+$" "" family "${name}")
    foreach(stability stable staging unstable)
      list(APPEND candidates "${WAYLAND_PROTOCOLS_DIR}/${stability}/${family}/${name}.xml")
    endforeach()
  endif()
  list(APPEND candidates "${PLASMA_WAYLAND_PROTOCOLS_DIR}/${name}.xml")
  foreach(candidate IN LISTS candidates)
    if(EXISTS "${candidate}")
      set(${out} "${candidate}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "Wayland protocol ${name}: none of ${candidates} exists "
                      "(Debian: apt-get install wayland-protocols plasma-wayland-protocols)")
endfunction()

function(parqueta_wayland_protocols)
  cmake_parse_arguments(ARG "" "TARGET" "PROTOCOLS" ${ARGN})
  set(outDir "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}")
  file(MAKE_DIRECTORY "${outDir}")
  set(sources)
  foreach(protocol IN LISTS ARG_PROTOCOLS)
    parqueta_wayland_find_protocol(${protocol} xml)
    add_custom_command(
      OUTPUT "${outDir}/${protocol}-client-protocol.h"
      COMMAND "${WAYLAND_SCANNER}" client-header "${xml}" "${outDir}/${protocol}-client-protocol.h"
      DEPENDS "${xml}" VERBATIM)
    add_custom_command(
      OUTPUT "${outDir}/${protocol}-protocol.c"
      COMMAND "${WAYLAND_SCANNER}" private-code "${xml}" "${outDir}/${protocol}-protocol.c"
      DEPENDS "${xml}" VERBATIM)
    list(APPEND sources "${outDir}/${protocol}-client-protocol.h" "${outDir}/${protocol}-protocol.c")
  endforeach()
  add_library(${ARG_TARGET} STATIC ${sources})
  set_target_properties(${ARG_TARGET} PROPERTIES LINKER_LANGUAGE C)
  # Generated code: none of the project's warnings apply to it.
  target_compile_options(${ARG_TARGET} PRIVATE -w)
  target_include_directories(${ARG_TARGET} SYSTEM PUBLIC "${outDir}")
  target_link_libraries(${ARG_TARGET} PUBLIC PkgConfig::WAYLAND_CLIENT)
endfunction()
