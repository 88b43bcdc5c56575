#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pkzip {

// `text` with every control character (C0, DEL, and C1 written in UTF-8) shown as "?",
// so that names from the file system or an archive cannot drive the terminal. Other
// bytes, printable UTF-8 included, stay as they are.
std::string Printable(std::string_view text);

// Writes Printable(text) and a newline to `stream`.
void PrintLine(std::FILE* stream, std::string_view text);
inline void PrintLine(std::string_view text) { PrintLine(stdout, text); }

}  // namespace pkzip
