# What an installation holds, for `cmake --install` and the Debian package alike:
# bin/talvo and libexec/talvo/PKZIP.EXE (installed by their directories), the manual
# pages gzip'd in share/man/man1, README.md, copyright and the changelog (NEWS,
# gzip'd) in share/doc/talvo, and the package's lintian overrides.
#
# Modes: every file is 0644 or 0755 and TALVO's own directories (libexec/talvo,
# share/doc/talvo) are 0755 whatever the umask, so that every user can run what root
# installed. Other directories the installation has to make (bin, share/man/man1 in a
# fresh prefix) are made 0755 less the umask: CMake's mkdir is subject to it.
set(TALVO_DIRECTORY_MODE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${TALVO_DIRECTORY_MODE})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${TALVO_DIRECTORY_MODE})
install(DIRECTORY DESTINATION ${TALVO_ARCHIVER_DIR} DIRECTORY_PERMISSIONS ${TALVO_DIRECTORY_MODE})
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/talvo DIRECTORY_PERMISSIONS ${TALVO_DIRECTORY_MODE})

# talvo_gzip(<input> <output>): <output> is <input> compressed the way Debian wants
# documentation (best compression, no name or time stamp inside).
function(talvo_gzip input output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND gzip -9 -n -c ${input} > ${output}
    DEPENDS ${input}
    COMMENT "Compressing ${input}")
endfunction()

set(TALVO_MAN_PAGES talvo.1 PKZIP.EXE.1)
set(TALVO_MAN_OUTPUTS)
foreach(page ${TALVO_MAN_PAGES})
  set(VERSION ${PROJECT_VERSION})
  configure_file(${CMAKE_SOURCE_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  talvo_gzip(${CMAKE_BINARY_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man/${page}.gz)
  list(APPEND TALVO_MAN_OUTPUTS ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${TALVO_MAN_OUTPUTS})
install(FILES ${TALVO_MAN_OUTPUTS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
include(${CMAKE_SOURCE_DIR}/cmake/UserReadme.cmake)
install(FILES ${TALVO_USER_README} ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/talvo)

# NEWS is kept in the form of a Debian changelog, which is what a package that is its
# own upstream ships as changelog.gz.
talvo_gzip(${CMAKE_SOURCE_DIR}/NEWS ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/talvo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME talvo)

# cpack -G DEB (scripts/package): talvo_<version>_<arch>.deb for /usr, its
# dependencies computed from the binaries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME talvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The TALVO developers")
set(CPACK_PACKAGE_CONTACT "${TALVO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BBS archive description writer (FILE_ID.DIZ, DESC.SDI)")
set(CPACK_PACKAGE_DESCRIPTION
    "TALVO composes the description of an archive for bulletin-board systems in a\n"
    "word-wrapping full-screen editor, writes it as FILE_ID.DIZ and/or DESC.SDI and\n"
    "adds it to a ZIP archive with its own PKZIP.EXE, optionally with an archive\n"
    "comment.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# scripts/package configures with CMAKE_INSTALL_PREFIX=/usr as well, so that the
# place talvo looks for PKZIP.EXE without /proc is the package's.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# A stripped program keeps the compilers' .comment section (their version strings),
# which nothing at run time reads: a stripping install drops it too.
if(CMAKE_OBJCOPY)
  foreach(program ${CMAKE_INSTALL_BINDIR}/talvo ${TALVO_ARCHIVER_DIR}/PKZIP.EXE)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program}\" COMMAND_ERROR_IS_FATAL ANY)
endif()")
  endforeach()
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
