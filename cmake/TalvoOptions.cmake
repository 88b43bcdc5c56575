# talvo_set_options(<target>): the compiler options every target of the project gets.
#
# Warnings are on everywhere. TALVO_DEV_WARNINGS (scripts/test turns it on) makes
# them errors and adds the strict set, so a change that brings a warning does not
# land; a build for users keeps going on a compiler that warns about something new.
option(TALVO_DEV_WARNINGS "Make warnings errors and add the strict set (scripts/test turns it on)" OFF)

set(TALVO_STRICT_WARNINGS
    -Wshadow -Wpedantic -Wconversion -Wsign-conversion -Wnon-virtual-dtor -Woverloaded-virtual
    -Wmissing-declarations -Wnull-dereference -Wcast-align)

function(talvo_set_options target)
  set_property(TARGET ${target} PROPERTY TALVO_OPTIONS_SET TRUE)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # g++ 12 warns about "text" + std::string at -O2 (a known false positive of its
  # -Wrestrict, GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(TALVO_DEV_WARNINGS)
    target_compile_options(${target} PRIVATE -Werror ${TALVO_STRICT_WARNINGS})
  endif()
endfunction()

# talvo_check_options(<directory>): fails the configuration when a program or library
# defined in <directory> or below it was not given talvo_set_options.
function(talvo_check_options directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(set ${target} TALVO_OPTIONS_SET)
      if(NOT set)
        message(FATAL_ERROR "${target} (${directory}) has no talvo_set_options(${target})")
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    talvo_check_options(${subdirectory})
  endforeach()
endfunction()
