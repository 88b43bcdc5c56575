// Linked into every test program: HOME and XDG_CONFIG_HOME point into a fresh
// scratch directory for the whole run, so that no test ever reads or writes the
// settings directory of whoever runs the tests.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

class ScratchHome : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "talvo-home-XXXXXX";
    if (!::mkdtemp(pattern.data())) return;
    home_ = pattern;
    ::chmod(home_.c_str(), 0777);  // the tests that drop privileges work in it too
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
  }
  void TearDown() override {
    if (home_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }

 private:
  std::string home_;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new ScratchHome);

}  // namespace
