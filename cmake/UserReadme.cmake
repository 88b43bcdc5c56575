# The README installed in share/doc/talvo: README.md's page for users with the
# screens as text (MakeUserReadme.cmake), compressed as Debian policy wants a
# document of more than 4 kB. TALVO_USER_README names the file to install.
set(TALVO_USER_README ${CMAKE_BINARY_DIR}/doc/README.md.gz)
add_custom_command(
  OUTPUT ${TALVO_USER_README}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/README.md -DOUTPUT=${CMAKE_BINARY_DIR}/doc/README.md
          -P ${CMAKE_SOURCE_DIR}/cmake/MakeUserReadme.cmake
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/doc/README.md > ${TALVO_USER_README}
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/MakeUserReadme.cmake
  COMMENT "The user's README")
add_custom_target(user_readme ALL DEPENDS ${TALVO_USER_README})
