#include "description/description_text.h"

#include "common/short_text.h"
#include "os/file_system.h"
#include "os/runtime_error.h"
#include "os/text_file.h"

namespace talvo {

namespace {

// Reads all ten lines from `file_name`. False, with nothing read, when the name is
// passed over (os::TextReader::passed_over); a directory ends the program.
bool ReadDescriptionFrom(os::FileSystem& files, const std::string& file_name, DescriptionLines& text) {
  os::TextReader reader(files);
  bool ok = reader.Open(file_name);
  if (!ok && reader.passed_over()) return false;
  std::string line;
  for (std::size_t i = 0; ok && i < text.size(); ++i) {
    ok = reader.ReadLine(line, kDescriptionWidth);
    if (ok) AssignCut(text[i], line, kDescriptionWidth);
  }
  if (!ok || !reader.Close()) os::RuntimeError(reader.failure(), file_name);
  return true;
}

// One line of `bytes` from `at` by os::TextReader's rules: it ends at CR (an LF right
// after it belongs to the line end), Ctrl-Z ends the text and is never consumed, and
// the characters after `capacity` are skipped. Returns how many characters the line
// had, those skipped included.
std::size_t TakeLine(std::string_view bytes, std::size_t& at, std::string& line, std::size_t capacity) {
  line.clear();
  std::size_t length = 0;
  while (at < bytes.size() && bytes[at] != os::kCtrlZ) {
    char c = bytes[at++];
    if (c == '\r') {
      if (at < bytes.size() && bytes[at] == '\n') ++at;
      break;
    }
    if (line.size() < capacity) line.push_back(c);
    ++length;
  }
  return length;
}

// The lines of the description as they would go to standard error: one per
// non-empty line, without the last line end.
std::string RescueText(const DescriptionLines& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace

std::string DescriptionFileText(const DescriptionLines& lines) {
  std::string text;
  for (const std::string& line : lines)
    if (!line.empty()) (text += line) += "\r\n";
  return text;
}

LoadedDescription LoadDescriptionText(std::string_view bytes) {
  LoadedDescription loaded;
  std::size_t at = 0;
  std::string line;
  for (std::size_t i = 0; i < loaded.lines.size(); ++i) {
    if (TakeLine(bytes, at, line, kDescriptionWidth) > kDescriptionWidth)
      loaded.cut_lines.push_back(static_cast<int>(i) + 1);
    loaded.lines[i] = line;
  }
  for (int extra = 1; at < bytes.size() && bytes[at] != os::kCtrlZ; ++extra)
    if (TakeLine(bytes, at, line, 0) > 0) loaded.lines_left_out = extra;
  return loaded;
}

void PresetDescription(DescriptionLines& text) { text[0] = kDescriptionPrompt; }

bool LoadExistingDescription(os::FileSystem& files, DescriptionLines& text) {
  for (const char* name : {kDizName, kSdiName}) {
    if (files.EntryExists(name) && ReadDescriptionFrom(files, name, text)) return true;
  }
  return false;
}

void SaveDescription(os::FileSystem& files, const DescriptionLines& text, const ProcessingOptions& options) {
  for (const char* name : DescriptionFiles(options)) WriteDescriptionFile(files, text, name);
}

void WriteDescriptionFile(os::FileSystem& files, const DescriptionLines& text, const char* file_name) {
  if (auto failure = os::ReplaceFile(files, file_name, DescriptionFileText(text)))
    os::RuntimeError(*failure, file_name, RescueText(text));
}

}  // namespace talvo
