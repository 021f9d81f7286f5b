# Installs the Linux saver where users and XScreenSaver look for it, and packs a
# .deb with cpack -G DEB that Debian's lintian accepts: stripped binary,
# compressed manual page and changelog, a machine-readable copyright file.
include(GNUInstallDirs)

set(debSources ${PROJECT_SOURCE_DIR}/resources/linux)
set(debStaging ${PROJECT_BINARY_DIR}/deb)
set(docDir ${CMAKE_INSTALL_DATADIR}/doc/parqueta)

# Hardened as Debian links its programs: relocations resolved at start, then
# made read-only.
target_link_options(parqueta PRIVATE LINKER:-z,relro LINKER:-z,now)
install(TARGETS parqueta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Stripped (cpack's CPACK_STRIP_FILES), also of the compilers' notes, as
# Debian's dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/parqueta\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")

# XScreenSaver runs its hacks from libexec/xscreensaver: a relative link to the
# one binary there, made in the build tree and installed as a link.
file(RELATIVE_PATH libexecToBinary /${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver
  /${CMAKE_INSTALL_BINDIR}/parqueta)
file(MAKE_DIRECTORY ${debStaging})
file(CREATE_LINK ${libexecToBinary} ${debStaging}/parqueta SYMBOLIC)
install(FILES ${debStaging}/parqueta DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)

install(FILES ${debSources}/parqueta.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)

# The idle watcher at login, both off until the user turns one on: an XDG
# autostart entry to copy into ~/.config/autostart, and a systemd user unit
# (systemctl --user enable --now parqueta-idle).
install(FILES ${debSources}/parqueta-idle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/parqueta)
install(FILES ${debSources}/parqueta-idle.service DESTINATION lib/systemd/user)

# Debian wants the manual page and the changelog gzipped with -9n (no name or
# time stamp inside, so the same sources give the same bytes).
find_program(GZIP_PROGRAM gzip REQUIRED)
function(parqueta_deb_gzip source name)
  add_custom_command(OUTPUT ${debStaging}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${debStaging}/${name}
    COMMAND ${GZIP_PROGRAM} -9nf ${debStaging}/${name}
    DEPENDS ${source}
    VERBATIM)
endfunction()
parqueta_deb_gzip(${debSources}/parqueta.6 parqueta.6)
parqueta_deb_gzip(${debSources}/deb/changelog changelog)
add_custom_target(parqueta-deb-files ALL DEPENDS ${debStaging}/parqueta.6.gz ${debStaging}/changelog.gz)
install(FILES ${debStaging}/parqueta.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${debStaging}/changelog.gz ${debSources}/deb/copyright DESTINATION ${docDir})

set(CPACK_PACKAGE_NAME parqueta)
set(CPACK_PACKAGE_VENDOR "Parqueta Studio")
set(CPACK_PACKAGE_CONTACT "Parqueta Studio <hello@parqueta.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Screen saver: layered Thue-Morse grids painted in small dots")
# Lines of at most 80 characters; an empty line is a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Parqueta starts from a copy of the screen and paints over it, every 40 ms,
hundreds of small round dots whose colours come from up to eight layered
Thue-Morse grids and slowly drifting sine oscillators. Every parameter wanders
at random, so the picture never settles. Moving the mouse, clicking or typing
ends it; the space bar also keeps the picture as a PNG file.

One binary runs on X11, full screen on every monitor by itself (parqueta /s) or
as a hack of XScreenSaver, whose description of it this package installs, and
on Wayland compositors that offer the layer-shell protocol (sway, Hyprland,
river, labwc, KDE Plasma), where an idle daemon such as swayidle starts it.

Its own idle watcher (parqueta --idle 5m) starts it on any of these desktops,
GNOME included, and keeps it away while a video player asks the desktop to
stay awake; a systemd user unit and an autostart entry start the watcher at
login once turned on.]=])
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core")
# Either starts the saver after idle: XScreenSaver on X11, swayidle on Wayland.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, swayidle")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/DebPackageCheck.cmake)
include(CPack)
