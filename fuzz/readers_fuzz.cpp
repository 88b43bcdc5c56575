// Feeds arbitrary bytes to the TALVO.CFG and description-file readers and to the
// text reader itself, and checks every line against a plain in-memory model of the
// reading rules: no line beyond its capacity, no CR or Ctrl-Z inside a line, the
// same lines as the model.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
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

const char* const kFileNames[] = {"TALVO.CFG", "FILE_ID.DIZ", "TEXT.TXT"};

void RemoveWorkDir();

// A private working directory for the files the readers open, removed at exit.
const std::string& WorkDir() {
  // Never destroyed: the exit handler still needs it.
  static const std::string* dir = [] {
    char pattern[] = "/tmp/talvo-fuzz-XXXXXX";
    auto* made = new std::string(mkdtemp(pattern));
    if (chdir(made->c_str()) != 0) std::abort();
    std::atexit(RemoveWorkDir);
    return made;
  }();
  return *dir;
}

void RemoveWorkDir() {
  for (const char* name : kFileNames) unlink((WorkDir() + "/" + name).c_str());
  rmdir(WorkDir().c_str());
}

void Store(const char* name, std::string_view data) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(data.data(), static_cast<std::streamsize>(data.size()));
}

os::FileSystem files;

void FuzzConfigReader(std::string_view data) {
  Store("TALVO.CFG", data);
  talvo::ConfigEntryTable config;
  talvo::LoadConfig(files, WorkDir() + "/TALVO.CFG", config);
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
  Store("FILE_ID.DIZ", data);
  talvo::DescriptionLines text;
  talvo::LoadExistingDescription(files, text);
  std::vector<std::string> model = ModelLines(data, talvo::kDescriptionWidth, talvo::kDescriptionLines);
  for (std::size_t i = 0; i < text.size(); ++i) CheckLine(text[i], talvo::kDescriptionWidth, model[i]);
}

// The first byte picks the capacity; the text reader then reads well past the end.
void FuzzTextReader(std::string_view data) {
  if (data.empty()) return;
  std::size_t capacity = static_cast<unsigned char>(data[0]) % 100;
  data.remove_prefix(1);
  Store("TEXT.TXT", data);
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
  WorkDir();
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  FuzzConfigReader(data);
  FuzzDescriptionReader(data);
  FuzzTextReader(data);
  return 0;
}
