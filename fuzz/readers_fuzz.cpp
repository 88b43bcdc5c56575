// Feeds arbitrary bytes to the TALVO.CFG and description-file readers and to the
// text reader itself, on files held in memory (an os::FileSystem of its own), and
// checks every line against a plain model of the reading rules: no line beyond its
// capacity, no CR or Ctrl-Z inside a line, the same lines as the model. The
// description loader for bytes in memory must give the file reader's lines.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "description/description_text.h"
#include "os/text_file.h"

namespace {

std::vector<std::string> ModelLines(std::string_view data, std::size_t capacity, std::size_t count) {
  data = data.substr(0, data.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (lines.size() < count) {
    std::string line;
    for (; pos < data.size() && data[pos] != '\r'; ++pos)
      if (line.size() < capacity) line.push_back(data[pos]);
    if (pos < data.size()) ++pos;
    if (pos < data.size() && data[pos] == '\n') ++pos;
    lines.push_back(line);
  }
  return lines;
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "reader check failed: %s\n", what);
  std::abort();
}

void CheckLine(const std::string& line, std::size_t capacity, const std::string& model) {
  Check(line.size() <= capacity, "line beyond its capacity");
  Check(line.find('\r') == std::string::npos, "CR inside a line");
  Check(line.find('\x1a') == std::string::npos, "Ctrl-Z inside a line");
  Check(line == model, "line differs from the model");
}

// The files the readers open, in memory: regular files of the user, so that nothing
// on the disk takes part.
class MemoryFiles : public os::FileSystem {
 public:
  void Store(const std::string& name, std::string_view data) { files_[name] = std::string(data); }

  int LinkStatus(const char* path, struct stat& info) override { return Status(path, info); }
  int Status(const char* path, struct stat& info) override {
    info = {};
    info.st_uid = ::geteuid();
    auto file = files_.find(path);
    if (file == files_.end()) return Missing();
    info.st_mode = S_IFREG | 0644;
    info.st_size = static_cast<off_t>(file->second.size());
    return 0;
  }
  int OpenStatus(int fd, struct stat& info) override {
    auto open = open_.find(fd);
    if (open == open_.end()) return Missing();
    return Status(open->second.name.c_str(), info);
  }
  int SetBlocking(int) override { return 0; }
  // Every file is the user's own, in the current directory: the walk finds it or not.
  os::FoundEntry Find(const std::string& path, bool) override {
    os::FoundEntry found;
    found.name = path;
    found.error = Status(path.c_str(), found.info) == 0 ? 0 : ENOENT;
    return found;
  }
  int OpenFound(const os::FoundEntry& found, int) override {
    if (files_.find(found.name) == files_.end()) return Missing();
    open_[next_fd_] = {found.name, 0};
    return next_fd_++;
  }
  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    OpenFile& open = open_.at(fd);
    const std::string& data = files_.at(open.name);
    std::size_t count = std::min(size, data.size() - open.offset);
    std::memcpy(buffer, data.data() + open.offset, count);
    open.offset += count;
    return static_cast<ssize_t>(count);
  }
  int Close(int fd) override { return open_.erase(fd) == 1 ? 0 : -1; }

 private:
  struct OpenFile {
    std::string name;
    std::size_t offset;
  };
  static int Missing() {
    errno = ENOENT;
    return -1;
  }

  std::map<std::string, std::string> files_;
  std::map<int, OpenFile> open_;
  int next_fd_ = 100;
};

MemoryFiles files;

void FuzzConfigReader(std::string_view data) {
  files.Store("TALVO.CFG", data);
  talvo::ConfigEntryTable config;
  talvo::LoadConfig(files, "TALVO.CFG", config);
  const std::size_t capacities[] = {40, 40, 20, 20};
  const std::string* entries[] = {&config.ProgramDir, &config.ArchiverDir, &config.VerifyDefault,
                                  &config.CommentDefault};
  std::vector<std::string> model;
  for (std::size_t i = 0; i < 4; ++i) {
    model = ModelLines(data, capacities[i], i + 1);
    CheckLine(*entries[i], capacities[i], model[i]);
  }
}

void FuzzDescriptionReader(std::string_view data) {
  files.Store("FILE_ID.DIZ", data);
  talvo::DescriptionLines text;
  talvo::LoadExistingDescription(files, text);
  std::vector<std::string> model = ModelLines(data, talvo::kDescriptionWidth, talvo::kDescriptionLines);
  for (std::size_t i = 0; i < text.size(); ++i) CheckLine(text[i], talvo::kDescriptionWidth, model[i]);
  // The same bytes from memory, as an archive's member is read: the same lines, and
  // a line said to be cut exactly when it is longer than the field's.
  talvo::LoadedDescription loaded = talvo::LoadDescriptionText(data);
  Check(loaded.lines == text, "the memory loader's lines differ from the file's");
  std::vector<std::string> whole = ModelLines(data, data.size(), talvo::kDescriptionLines);
  std::vector<int> cut;
  for (std::size_t i = 0; i < whole.size(); ++i)
    if (whole[i].size() > talvo::kDescriptionWidth) cut.push_back(static_cast<int>(i) + 1);
  Check(loaded.cut_lines == cut, "cut lines differ from the model");
  Check(loaded.lines_left_out >= 0, "lines left out below 0");
}

// The first byte picks the capacity; the text reader then reads well past the end.
void FuzzTextReader(std::string_view data) {
  if (data.empty()) return;
  std::size_t capacity = static_cast<unsigned char>(data[0]) % 100;
  data.remove_prefix(1);
  files.Store("TEXT.TXT", data);
  os::TextReader reader(files);
  Check(reader.Open("TEXT.TXT"), "open");
  std::vector<std::string> model = ModelLines(data, capacity, 64);
  std::string line;
  for (const std::string& expected : model) {
    Check(reader.ReadLine(line, capacity), "read");
    CheckLine(line, capacity, expected);
  }
  Check(reader.Close(), "close");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  FuzzConfigReader(data);
  FuzzDescriptionReader(data);
  FuzzTextReader(data);
  return 0;
}
