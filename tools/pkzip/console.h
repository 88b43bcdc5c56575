#pragma once

#include <cstdio>
#include <string_view>

namespace pkzip {

// Writes `text` and a newline to `stream`, every control character in it (C0, DEL,
// and C1 written in UTF-8) shown as "?", so that names from the file system or an
// archive cannot drive the terminal (talvo::PrintableOnConsole).
void PrintLine(std::FILE* stream, std::string_view text);
inline void PrintLine(std::string_view text) { PrintLine(stdout, text); }

}  // namespace pkzip
