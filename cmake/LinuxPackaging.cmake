# Installs the Linux saver where users and XScreenSaver look for it, and packs a
# .deb with cpack -G DEB.
include(GNUInstallDirs)

install(TARGETS parqueta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# XScreenSaver runs its hacks from libexec/xscreensaver.
install(TARGETS parqueta RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/parqueta.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/parqueta.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME parqueta)
set(CPACK_PACKAGE_VENDOR "Parqueta Studio")
set(CPACK_PACKAGE_CONTACT "Parqueta Studio <hello@parqueta.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Screen saver: layered Thue-Morse grids painted in small dots")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
