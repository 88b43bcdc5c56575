# talvo_add_library(NAME <target>
#                   [INTERFACE]                  headers only (src/common)
#                   [SOURCES_DIR <dir>]          default: the calling directory
#                   [DEPENDS <targets...>]       used by the library's headers too
#                   [PRIVATE_DEPENDS <targets...>] used only inside the library)
#
# Declares one subsystem as a static library (or, with INTERFACE, a set of headers).
# Its sources are every .cpp file under SOURCES_DIR except main.cpp and except those
# in a subdirectory that declares a library of its own (has its own CMakeLists.txt);
# its headers are the .h files of the same places.
#
# Headers are included by their path below src/ ("ui/box.h", "ui/terminal/renderer.h"),
# but no target has src/ itself on its include path: each library's headers are
# linked into a directory of the build tree of their own (include/<target>), which is
# what the library passes on to those that depend on it. So a library, a program or a
# test sees the headers of the libraries it links and no others, and an include that
# goes against the direction of the dependencies does not compile.

# talvo_expose_headers(<target> <scope> <headers...>): makes the given headers of
# src/ visible to <target> (PUBLIC, PRIVATE or INTERFACE) under their path below src/.
function(talvo_expose_headers target scope)
  set(dir ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${dir})
  foreach(header ${ARGN})
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/src ${header})
    get_filename_component(parent ${dir}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${header} ${dir}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${dir})
endfunction()

# The files matching <pattern> under <dir>, without those in a subdirectory that
# declares a library of its own.
function(talvo_own_files out dir pattern)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/${pattern})
  file(GLOB_RECURSE nested LIST_DIRECTORIES false CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(list_file ${nested})
    get_filename_component(sub ${list_file} DIRECTORY)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" sub_pattern "${sub}")
    list(FILTER files EXCLUDE REGEX "^${sub_pattern}/")
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(talvo_add_library)
  cmake_parse_arguments(L "INTERFACE" "NAME;SOURCES_DIR" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  if(NOT L_NAME)
    message(FATAL_ERROR "talvo_add_library: NAME is required")
  endif()
  if(NOT L_SOURCES_DIR)
    set(L_SOURCES_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  talvo_own_files(headers ${L_SOURCES_DIR} "*.h")

  if(L_INTERFACE)
    add_library(${L_NAME} INTERFACE)
    talvo_expose_headers(${L_NAME} INTERFACE ${headers})
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPENDS})
    return()
  endif()

  talvo_own_files(sources ${L_SOURCES_DIR} "*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    message(FATAL_ERROR "talvo_add_library(${L_NAME}): no sources under ${L_SOURCES_DIR}")
  endif()

  add_library(${L_NAME} STATIC ${sources})
  talvo_set_options(${L_NAME})
  talvo_expose_headers(${L_NAME} PUBLIC ${headers})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPENDS} PRIVATE ${L_PRIVATE_DEPENDS})
endfunction()
