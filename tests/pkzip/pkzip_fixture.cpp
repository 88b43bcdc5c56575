#include "pkzip_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/build_dirs.h"

namespace pkzip_test {
namespace {

bool IsDashLine(const std::string& line) { return line.starts_with("---------"); }

std::uint64_t Little(const std::string& bytes, std::size_t at, std::size_t length) {
  std::uint64_t value = 0;
  for (std::size_t i = length; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

}  // namespace

CentralDirectory FindCentralDirectory(const std::string& bytes) {
  CentralDirectory found;
  if (bytes.size() < 22) return found;
  const std::size_t end = bytes.size() - 22;
  EXPECT_EQ(bytes.substr(end, 4), std::string("PK\x05\x06", 4));
  found.entries = Little(bytes, end + 10, 2);
  found.size = Little(bytes, end + 12, 4);
  found.offset = Little(bytes, end + 16, 4);
  found.zip64 = end >= 20 && bytes.substr(end - 20, 4) == std::string("PK\x06\x07", 4);
  if (found.zip64) {
    const auto record = static_cast<std::size_t>(Little(bytes, end - 20 + 8, 8));
    EXPECT_EQ(bytes.substr(record, 4), std::string("PK\x06\x06", 4));
    found.entries = Little(bytes, record + 32, 8);
    found.size = Little(bytes, record + 40, 8);
    found.offset = Little(bytes, record + 48, 8);
  }
  return found;
}

void PkzipTest::SetUp() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/pkzip_test_XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
  Chmod(".", 0755);
}

void PkzipTest::TearDown() {
  if (dir_.empty()) return;
  Chmod(".", 0700);
  std::filesystem::remove_all(dir_);
}

void PkzipTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << name;
}

std::string PkzipTest::ReadFile(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string PkzipTest::SetMtime(const std::string& name, int year, int month, int day, int hour, int minute) const {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  EXPECT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0) << name;
  char shown[32];
  std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M", &local);
  return shown;
}

void PkzipTest::Chmod(const std::string& name, unsigned mode) const {
  ASSERT_EQ(chmod(Path(name).c_str(), static_cast<mode_t>(mode)), 0) << name;
}

ChildResult PkzipTest::Pkzip(const std::vector<std::string>& args, ChildOptions options) const {
  std::vector<std::string> argv{testing_support::ShippedPkzip()};
  argv.insert(argv.end(), args.begin(), args.end());
  if (options.cwd.empty()) options.cwd = dir_;
  return RunChild(argv, options);
}

std::unique_ptr<RunningChild> PkzipTest::StartPkzip(const std::vector<std::string>& args, ChildOptions options) const {
  std::vector<std::string> argv{testing_support::ShippedPkzip()};
  argv.insert(argv.end(), args.begin(), args.end());
  if (options.cwd.empty()) options.cwd = dir_;
  return std::make_unique<RunningChild>(argv, options);
}

std::unique_ptr<RunningChild> PkzipTest::StartTracedPkzip(const std::vector<std::string>& strace_args,
                                                          const std::vector<std::string>& args,
                                                          ChildOptions options) const {
  std::vector<std::string> argv{"strace", "-qq"};
  argv.insert(argv.end(), strace_args.begin(), strace_args.end());
  argv.push_back(testing_support::ShippedPkzip());
  argv.insert(argv.end(), args.begin(), args.end());
  if (options.cwd.empty()) options.cwd = dir_;
  if (!options.env) {
    options.env.emplace();
    for (char** entry = environ; *entry != nullptr; ++entry) options.env->push_back(*entry);
  }
  std::string asan = "ASAN_OPTIONS=detect_leaks=0";
  for (auto entry = options.env->begin(); entry != options.env->end(); ++entry) {
    if (!entry->starts_with("ASAN_OPTIONS=")) continue;
    asan = *entry + ":detect_leaks=0";
    options.env->erase(entry);
    break;
  }
  options.env->push_back(asan);
  return std::make_unique<RunningChild>(argv, options);
}

ChildResult PkzipTest::Tool(const std::vector<std::string>& argv) const {
  ChildOptions options;
  options.cwd = dir_;
  return RunChild(argv, options);
}

void PkzipTest::MakeZip(const std::string& archive, const std::vector<std::string>& files) const {
  std::vector<std::string> argv{"zip", "-q", archive};
  argv.insert(argv.end(), files.begin(), files.end());
  const ChildResult zip = Tool(argv);
  ASSERT_EQ(zip.exit_code, 0) << zip.output;
}

std::map<std::string, std::string> PkzipTest::Listing(const std::string& archive) const {
  const ChildResult unzip = Tool({"unzip", "-l", archive});
  EXPECT_EQ(unzip.exit_code, 0) << unzip.output;
  std::map<std::string, std::string> entries;
  std::istringstream lines(unzip.output);
  int dash_lines = 0;
  for (std::string line; std::getline(lines, line);) {
    if (IsDashLine(line)) {
      ++dash_lines;
    } else if (dash_lines == 1) {
      std::istringstream fields(line);
      std::string length, date, time;
      fields >> length >> date >> time;
      std::string name;
      std::getline(fields >> std::ws, name);
      entries[name] = date + " " + time;
    }
  }
  return entries;
}

void PkzipTest::ExpectTestsOk(const std::string& archive) const {
  const ChildResult unzip = Tool({"unzip", "-t", archive});
  EXPECT_EQ(unzip.exit_code, 0) << unzip.output;
  EXPECT_NE(unzip.output.find("No errors detected"), std::string::npos) << unzip.output;
}

void PkzipTest::ExpectSevenZipOk(const std::string& archive) const {
  const ChildResult seven = Tool({"7z", "t", archive});
  EXPECT_EQ(seven.exit_code, 0) << seven.output;
  EXPECT_NE(seven.output.find("Everything is Ok"), std::string::npos) << seven.output;
  EXPECT_EQ(seven.output.find("WARNING"), std::string::npos) << seven.output;
}

void PkzipTest::ExpectAddedEntry(const std::string& archive, const std::string& name,
                                 const std::string& content) const {
  const ChildResult unzip = Tool({"unzip", "-p", archive, name});
  EXPECT_EQ(unzip.exit_code, 0) << name;
  EXPECT_EQ(unzip.output, content) << name;
  const ChildResult zipinfo = Tool({"zipinfo", "-v", archive, name});
  EXPECT_EQ(zipinfo.exit_code, 0) << zipinfo.output;
  EXPECT_NE(zipinfo.output.find("operating system of origin:      MS-DOS"), std::string::npos) << zipinfo.output;
  EXPECT_NE(zipinfo.output.find("MS-DOS file attributes (20 hex):                arc"), std::string::npos)
      << zipinfo.output;
}

void PkzipTest::ExpectComment(const std::string& archive, const std::string& comment) const {
  const std::string bytes = ReadFile(archive);
  ASSERT_GE(bytes.size(), 22 + comment.size());
  const std::string record = bytes.substr(bytes.size() - 22 - comment.size(), 22);
  EXPECT_EQ(record.substr(0, 4), std::string("PK\x05\x06", 4));
  const std::size_t length =
      static_cast<std::size_t>(static_cast<unsigned char>(record[20]) | static_cast<unsigned char>(record[21]) << 8);
  EXPECT_EQ(length, comment.size());
  EXPECT_EQ(bytes.substr(bytes.size() - comment.size()), comment);
  const ChildResult zipinfo = Tool({"zipinfo", "-v", archive});
  const std::string told = comment.empty() ? "There is no zipfile comment."
                                           : "The zipfile comment is " + std::to_string(comment.size()) + " bytes long";
  EXPECT_NE(zipinfo.output.find(told), std::string::npos) << zipinfo.output.substr(0, 300);
}

std::map<std::string, std::string> PkzipTest::Snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    // Reading a FIFO would wait for a writer; other kinds are told apart by their type.
    if (entry.is_regular_file()) files[name] = ReadFile(name);
    else files[name] = "<type " + std::to_string(static_cast<int>(entry.symlink_status().type())) + ">";
  }
  return files;
}

std::vector<std::string> PkzipTest::Temporaries(const std::string& directory) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Path(directory))) {
    const std::string name = entry.path().filename().string();
    const std::string prefix = ".PKZIP.talvo-";
    const std::string end = ".tmp";
    if (name.size() == prefix.size() + 6 + end.size() && name.starts_with(prefix) && name.ends_with(end) &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end() - 4,
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      names.push_back(name);
  }
  return names;
}

}  // namespace pkzip_test
