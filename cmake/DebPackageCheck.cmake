# Read by cpack when it packs (CPACK_PROJECT_CONFIG_FILE). Without
# dpkg-shlibdeps, cpack -G DEB would quietly make a .deb with no Depends.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(PARQUETA_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT PARQUETA_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "cpack -G DEB needs dpkg-shlibdeps (Debian's dpkg-dev) to list the "
      "libraries parqueta needs in Depends: apt-get install dpkg-dev")
  endif()
endif()
