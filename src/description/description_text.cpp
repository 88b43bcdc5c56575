#include "description/description_text.h"

#include "archive/job_state.h"
#include "common/short_text.h"
#include "os/file_system.h"
#include "os/runtime_error.h"
#include "os/text_file.h"

namespace talvo {

std::array<std::string, kDescriptionLines> DescriptionText;

namespace {

constexpr const char* kDizName = "FILE_ID.DIZ";
constexpr const char* kSdiName = "DESC.SDI";

// Reads all ten lines from `file_name`. False, with nothing read, when the name is
// passed over: it stands for no regular file, or is a link another user left in a
// shared directory.
bool ReadDescriptionFrom(const std::string& file_name) {
  os::TextReader reader;
  bool ok = reader.Open(file_name);
  if (!ok && reader.passed_over()) return false;
  std::string line;
  for (std::size_t i = 0; ok && i < DescriptionText.size(); ++i) {
    ok = reader.ReadLine(line, kDescriptionWidth);
    if (ok) AssignCut(DescriptionText[i], line, kDescriptionWidth);
  }
  if (!ok || !reader.Close()) os::RuntimeError(reader.failure(), file_name);
  return true;
}

// The lines of the description as they would go to standard error: one per
// non-empty line, without the last line end.
std::string RescueText() {
  std::string text;
  for (const std::string& line : DescriptionText) {
    if (line.empty()) continue;
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

// The file content: every non-empty line followed by CR LF.
std::string DescriptionFileText() {
  std::string text;
  for (const std::string& line : DescriptionText)
    if (!line.empty()) (text += line) += "\r\n";
  return text;
}

}  // namespace

void PresetDescription() { DescriptionText[0] = kDescriptionPrompt; }

void LoadExistingDescription() {
  for (const char* name : {kDizName, kSdiName}) {
    if (os::EntryExists(name) && ReadDescriptionFrom(name)) return;
  }
}

void SaveDescription() {
  if (JobCancelled) return;
  if (MakeDiz || !MakeSdi) WriteDescriptionFile(kDizName);
  if (MakeSdi) WriteDescriptionFile(kSdiName);
}

void WriteDescriptionFile(const char* file_name) {
  if (auto failure = os::ReplaceFile(file_name, DescriptionFileText()))
    os::RuntimeError(*failure, file_name, RescueText());
}

}  // namespace talvo
