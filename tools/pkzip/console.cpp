#include "console.h"

#include <cstdlib>

#include "common/console_text.h"

namespace pkzip {
namespace {

// PKZIP.EXE reads the environment itself: it does not use TALVO's OS layer.
const char* EnvironmentValue(const char* name) { return std::getenv(name); }

talvo::ConsoleCode Code() {
  static const talvo::ConsoleCode code = talvo::EnvironmentConsoleCode(EnvironmentValue);
  return code;
}

}  // namespace

void PrintLine(std::FILE* stream, std::string_view text) { talvo::WriteConsoleLine(stream, text, Code()); }

}  // namespace pkzip
