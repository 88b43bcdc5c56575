#pragma once

#include <cstdlib>
#include <string>

namespace testing_support {

// The build directory that holds bin/talvo and libexec/talvo/PKZIP.EXE. The environment
// variable TALVO_BINARY_DIR overrides the directory compiled in, so that a copy of
// the build (for instance one another user may read) tests its own programs.
inline std::string BinaryDir() {
  const char* dir = std::getenv("TALVO_BINARY_DIR");
  return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string(TALVO_BINARY_DIR);
}

// The source tree, for a test that reads one of its files; TALVO_SOURCE_DIR in the
// environment overrides it as TALVO_BINARY_DIR does the build's (scripts/test gives
// the copy of the sources that the second run, as another user, may read).
inline std::string SourceDir() {
  const char* dir = std::getenv("TALVO_SOURCE_DIR");
  return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string(TALVO_SOURCE_DIR);
}

inline std::string TalvoProgram() { return BinaryDir() + "/bin/talvo"; }
inline std::string ShippedPkzip() { return BinaryDir() + "/libexec/talvo/PKZIP.EXE"; }

}  // namespace testing_support
