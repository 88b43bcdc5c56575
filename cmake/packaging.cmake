# What an installation holds, for `cmake --install` and the Debian package alike:
# bin/talvo and lib/talvo/PKZIP.EXE (installed by their directories), the manual
# pages gzip'd in share/man/man1, README.md and copyright in share/doc/talvo.

set(TALVO_MAN_PAGES talvo.1 PKZIP.EXE.1)
set(TALVO_MAN_OUTPUTS)
foreach(page ${TALVO_MAN_PAGES})
  set(VERSION ${PROJECT_VERSION})
  configure_file(${CMAKE_SOURCE_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND TALVO_MAN_OUTPUTS ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${TALVO_MAN_OUTPUTS})
install(FILES ${TALVO_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
include(${CMAKE_SOURCE_DIR}/cmake/UserReadme.cmake)
install(FILES ${TALVO_USER_README} ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/talvo)

# cpack -G DEB (scripts/package): talvo_<version>_<arch>.deb for /usr, its
# dependencies computed from the binaries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME talvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The TALVO developers")
set(CPACK_PACKAGE_CONTACT "The TALVO developers <talvo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BBS archive description writer (FILE_ID.DIZ, DESC.SDI)")
set(CPACK_PACKAGE_DESCRIPTION
    "TALVO composes the description of an archive for bulletin-board systems in a\n"
    "word-wrapping full-screen editor, writes it as FILE_ID.DIZ and/or DESC.SDI and\n"
    "adds it to a ZIP archive with its own PKZIP.EXE, optionally with an archive\n"
    "comment.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
