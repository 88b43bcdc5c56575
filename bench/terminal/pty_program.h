#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// A program started on a fresh pseudo-terminal of the given size; this side plays
// the terminal: it reads everything the program writes, with the time of arrival.
class PtyProgram {
 public:
  PtyProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, int width, int height);
  ~PtyProgram();

  // Reads until the output holds marker and then nothing arrives for quiet_ms.
  // Returns false when that does not happen within timeout_ms.
  bool ReadUntilQuiet(std::string_view marker, int quiet_ms, int timeout_ms);

  void Type(std::string_view bytes);

  // Waits for the end; the resource usage of the program (ru_maxrss in KiB).
  std::optional<rusage> WaitForEnd(int timeout_ms);

  const std::string& output() const { return output_; }
  Clock::time_point started() const { return started_; }
  Clock::time_point last_byte() const { return last_byte_; }
  int exit_status() const { return exit_status_; }

 private:
  bool ReadSome(int timeout_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int exit_status_ = -1;
  Clock::time_point started_;
  Clock::time_point last_byte_;
  std::string output_;
};

}  // namespace bench
