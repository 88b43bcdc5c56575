#pragma once

#include <optional>
#include <string>
#include <vector>

#include "os/process.h"

namespace testing_support {

// One start request as a RecordingStarter saw it.
struct StartedProgram {
  std::string program;
  std::vector<std::string> args;
  std::optional<std::string> stdin_file;
  bool operator==(const StartedProgram&) const = default;
};

// Starts nothing; keeps every request in order and counts it as started.
class RecordingStarter : public os::ProgramStarter {
 public:
  bool Run(const os::CheckedProgram& program, const std::vector<std::string>& args,
           const std::string* stdin_file) override {
    started_.push_back({program.path(), args, stdin_file ? std::optional<std::string>(*stdin_file) : std::nullopt});
    return true;
  }
  const std::vector<StartedProgram>& started() const { return started_; }

 private:
  std::vector<StartedProgram> started_;
};

}  // namespace testing_support
