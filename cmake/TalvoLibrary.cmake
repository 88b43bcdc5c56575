# talvo_add_library(NAME <target>
#                   [SOURCES_DIR <dir>]          default: the calling directory
#                   [DEPENDS <targets...>]       used by the library's headers too
#                   [PRIVATE_DEPENDS <targets...>] used only inside the library
#                   [PRIVATE_INCLUDES <dirs...>])
#
# Declares one subsystem as a static library. Its sources are every .cpp file under
# SOURCES_DIR except main.cpp and except those in a subdirectory that declares a
# library of its own (has its own CMakeLists.txt). Headers are included as
# "subsystem/header.h", so src/ is the public include directory; any other include
# directory stays private.
function(talvo_add_library)
  cmake_parse_arguments(L "" "NAME;SOURCES_DIR" "DEPENDS;PRIVATE_DEPENDS;PRIVATE_INCLUDES" ${ARGN})
  if(NOT L_NAME)
    message(FATAL_ERROR "talvo_add_library: NAME is required")
  endif()
  if(NOT L_SOURCES_DIR)
    set(L_SOURCES_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${L_SOURCES_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  file(GLOB_RECURSE nested LIST_DIRECTORIES false CONFIGURE_DEPENDS ${L_SOURCES_DIR}/*/CMakeLists.txt)
  foreach(list_file ${nested})
    get_filename_component(sub ${list_file} DIRECTORY)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" sub_pattern "${sub}")
    list(FILTER sources EXCLUDE REGEX "^${sub_pattern}/")
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "talvo_add_library(${L_NAME}): no sources under ${L_SOURCES_DIR}")
  endif()

  add_library(${L_NAME} STATIC ${sources})
  talvo_set_options(${L_NAME})
  target_include_directories(${L_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(L_PRIVATE_INCLUDES)
    target_include_directories(${L_NAME} PRIVATE ${L_PRIVATE_INCLUDES})
  endif()
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPENDS} PRIVATE ${L_PRIVATE_DEPENDS})
endfunction()
