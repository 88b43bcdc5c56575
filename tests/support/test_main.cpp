// The main() of every test program. The tests run with HOME and XDG_CONFIG_HOME in a
// fresh scratch directory, so that no test ever reads or writes the settings
// directory of whoever runs them, and with LC_ALL=C.UTF-8, so that what they expect
// of the console does not hang on the locale of whoever runs them (a test of another
// locale sets LC_ALL itself, for its own process or for what it starts). When that
// directory cannot be made, no test runs and the program fails, saying why: a
// failure in the test framework's own set-up would only mark the tests skipped.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Makes the scratch home and points HOME and XDG_CONFIG_HOME into it; what went
// wrong when it could not.
std::string MakeScratchHome(std::string& home) {
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::temp_directory_path(error);
  if (error) {
    const char* tmpdir = std::getenv("TMPDIR");
    return "no temporary directory " + std::string(tmpdir ? tmpdir : "") + ": " + error.message();
  }
  std::string pattern = parent / "talvo-home-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return "cannot make " + pattern + ": " + std::strerror(errno);
  home = pattern;
  // The tests that drop privileges work in it too.
  if (::chmod(home.c_str(), 0777) != 0) return "cannot open " + home + " to every user: " + std::strerror(errno);
  if (::setenv("HOME", home.c_str(), 1) != 0 || ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1) != 0)
    return std::string("cannot set HOME: ") + std::strerror(errno);
  if (::setenv("LC_ALL", "C.UTF-8", 1) != 0) return std::string("cannot set LC_ALL: ") + std::strerror(errno);
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  std::string home;
  const std::string failure = MakeScratchHome(home);
  int result = 1;
  if (failure.empty()) {
    result = RUN_ALL_TESTS();
  } else {
    std::fprintf(stderr, "No scratch home for the tests: %s\n", failure.c_str());
  }
  if (!home.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  return result;
}
