#pragma once

#include <cstdio>
#include <string_view>

namespace pkzip {

// Writes `text` and a newline to `stream`, every control character in it (C0, DEL,
// C1 written in UTF-8, and a byte from 0x80 to 0x9F that is no UTF-8, which 8-bit
// terminals take as C1) shown as "?", so that names from the file system or an
// archive cannot drive the terminal (talvo::WriteConsoleLine, by the console code
// of the environment's locale). Every line that repeats a name goes through here.
void PrintLine(std::FILE* stream, std::string_view text);
inline void PrintLine(std::string_view text) { PrintLine(stdout, text); }

}  // namespace pkzip
