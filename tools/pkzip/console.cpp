#include "console.h"

#include "common/console_text.h"

namespace pkzip {

void PrintLine(std::FILE* stream, std::string_view text) {
  std::string line = talvo::PrintableOnConsole(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stream);
}

}  // namespace pkzip
