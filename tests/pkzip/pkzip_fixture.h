#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace pkzip_test {

using testing_support::ChildOptions;
using testing_support::ChildResult;
using testing_support::RunChild;
using testing_support::RunningChild;
using testing_support::WithInput;

// Where an archive without a comment keeps its central directory, as its end records
// (the ZIP64 ones when there are) say.
struct CentralDirectory {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t entries = 0;
  bool zip64 = false;
};
CentralDirectory FindCentralDirectory(const std::string& bytes);

// A temporary directory (open to uid 65534) with helpers to run PKZIP.EXE and Info-ZIP's
// tools in it and to look at the archives they leave.
class PkzipTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  // Sets a file's modification time from local time; returns it as unzip -l shows it.
  std::string SetMtime(const std::string& name, int year, int month, int day, int hour, int minute) const;
  void Chmod(const std::string& name, unsigned mode) const;

  ChildResult Pkzip(const std::vector<std::string>& args, ChildOptions options = {}) const;
  // PKZIP.EXE going on while the test does.
  std::unique_ptr<RunningChild> StartPkzip(const std::vector<std::string>& args, ChildOptions options = {}) const;
  // PKZIP.EXE under strace, with `strace_args` (such as "-e", "inject=...") before it.
  // LeakSanitizer, which cannot work under ptrace, is left out of the traced program.
  std::unique_ptr<RunningChild> StartTracedPkzip(const std::vector<std::string>& strace_args,
                                                 const std::vector<std::string>& args, ChildOptions options = {}) const;
  ChildResult TracedPkzip(const std::vector<std::string>& strace_args, const std::vector<std::string>& args,
                          ChildOptions options = {}) const {
    return StartTracedPkzip(strace_args, args, std::move(options))->Finish();
  }
  ChildResult Tool(const std::vector<std::string>& argv) const;  // zip, unzip, zipinfo
  void MakeZip(const std::string& archive, const std::vector<std::string>& files) const;

  // name -> "YYYY-MM-DD HH:MM", from unzip -l.
  std::map<std::string, std::string> Listing(const std::string& archive) const;
  // unzip -t passes.
  void ExpectTestsOk(const std::string& archive) const;
  // 7z t passes, with no warning.
  void ExpectSevenZipOk(const std::string& archive) const;
  // unzip -p gives `content`; zipinfo -v shows an MS-DOS entry with the archive attribute.
  void ExpectAddedEntry(const std::string& archive, const std::string& name, const std::string& content) const;
  // The archive's last bytes are an end record announcing `comment`, then `comment`.
  void ExpectComment(const std::string& archive, const std::string& comment) const;
  // Every file in the directory, name -> bytes (for anything but a regular file, its type).
  std::map<std::string, std::string> Snapshot() const;
  // The names in a directory (under this one) that have the form of the archiver's
  // temporary files, ".PKZIP.talvo-", six letters or digits and ".tmp".
  std::vector<std::string> Temporaries(const std::string& directory = ".") const;

 private:
  std::string dir_;
};

}  // namespace pkzip_test
