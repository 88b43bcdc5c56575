# Build flags from outside and the hardening every program gets. Included once from
# the top CMakeLists.txt before any target is declared; what it adds applies to every
# target of the build.
#
# Flags from outside are kept and win: CXXFLAGS and LDFLAGS reach CMAKE_CXX_FLAGS and
# CMAKE_EXE_LINKER_FLAGS at the first configure (CMake's own rule), and CPPFLAGS,
# which CMake itself ignores, is kept in TALVO_CPPFLAGS the same way and added to
# every compile. (CFLAGS is read too, but there are no C sources to apply it to.)
# A hardening flag below is left out where those flags already choose for the same
# thing (say -fno-stack-protector, or -D_FORTIFY_SOURCE=2 from dpkg-buildflags), so a
# packager's choice is never overridden and no macro is defined twice.
#
# TALVO_HARDENING (default ON) adds what Debian's dpkg-buildflags gives with
# hardening=+all: -fstack-protector-strong, -D_FORTIFY_SOURCE=3 (2 where the compiler
# and C library have no level 3), -fstack-clash-protection, -fcf-protection, PIE,
# -Wl,-z,relro,-z,now and -Wformat -Werror=format-security. _FORTIFY_SOURCE needs
# optimisation, so a Debug build goes without it; a sanitizer build goes without it
# too (AddressSanitizer checks those calls itself, and the checked variants would hide
# them from it), even where the compiler defines it by default.
include_guard(GLOBAL)
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

option(TALVO_HARDENING "Build with stack protection, fortified calls, PIE and full RELRO" ON)
set(TALVO_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING
    "Preprocessor flags for every compile (the environment's CPPFLAGS at the first configure)")

separate_arguments(talvo_cppflags UNIX_COMMAND "${TALVO_CPPFLAGS}")
add_compile_options(${talvo_cppflags})

string(TOUPPER "${CMAKE_BUILD_TYPE}" talvo_build_type)
set(talvo_outside_compile_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${talvo_build_type}} ${TALVO_CPPFLAGS}")
set(talvo_outside_link_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${talvo_build_type}}")

# talvo_harden_compile(<pattern> <flags...>): adds the flags to every compile unless the
# flags from outside match the pattern, and only where the compiler takes them.
function(talvo_harden_compile pattern)
  if(talvo_outside_compile_flags MATCHES "${pattern}")
    return()
  endif()
  string(MAKE_C_IDENTIFIER "TALVO_CXX_HAS${ARGV1}" result)
  check_cxx_compiler_flag("${ARGN}" ${result})
  if(${result})
    add_compile_options(${ARGN})
  endif()
endfunction()

# talvo_harden_link(<pattern> <flag>): the same for every link.
function(talvo_harden_link pattern flag)
  if(talvo_outside_link_flags MATCHES "${pattern}")
    return()
  endif()
  string(MAKE_C_IDENTIFIER "TALVO_LD_HAS${flag}" result)
  check_linker_flag(CXX "${flag}" ${result})
  if(${result})
    add_link_options(${flag})
  endif()
endfunction()

# The highest _FORTIFY_SOURCE level that the compiler and the C library both have.
function(talvo_fortify_level out)
  set(CMAKE_REQUIRED_FLAGS "-O2 -D_FORTIFY_SOURCE=3")
  check_cxx_source_compiles([[
#include <features.h>
#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
#error only level 2
#endif
int main() { return 0; }
]] TALVO_HAS_FORTIFY_3)
  if(TALVO_HAS_FORTIFY_3)
    set(${out} 3 PARENT_SCOPE)
  else()
    set(${out} 2 PARENT_SCOPE)
  endif()
endfunction()

if(TALVO_SANITIZE)
  add_compile_options(-U_FORTIFY_SOURCE)
endif()

if(TALVO_HARDENING)
  talvo_harden_compile("-f(no-)?stack-protector" -fstack-protector-strong)
  talvo_harden_compile("-f(no-)?stack-clash-protection" -fstack-clash-protection)
  talvo_harden_compile("-f(no-)?cf-protection" -fcf-protection)
  talvo_harden_compile("format-security" -Wformat -Werror=format-security)
  if(NOT TALVO_SANITIZE AND NOT talvo_outside_compile_flags MATCHES "_FORTIFY_SOURCE")
    talvo_fortify_level(talvo_fortify)
    # -U first: some compilers define a level of their own when optimising.
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>"
                        "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=${talvo_fortify}>")
  endif()

  # PIE: the code of the static libraries too, as -fPIE rather than the -fPIC that
  # POSITION_INDEPENDENT_CODE would give them (which lets every global function be
  # interposed, and so keeps the compiler from inlining it).
  check_pie_supported(OUTPUT_VARIABLE talvo_pie_output LANGUAGES CXX)
  if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    add_compile_options(${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CXX_LINK_OPTIONS_PIE}>")
  else()
    message(WARNING "The linker makes no position-independent executables: ${talvo_pie_output}")
  endif()
  talvo_harden_link("relro" "-Wl,-z,relro")
  talvo_harden_link("-z,?(now|lazy)|-z (now|lazy)" "-Wl,-z,now")
endif()
