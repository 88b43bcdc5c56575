#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace pkzip {

// Writes `text` and a newline to `stream`, every control character in it (C0, DEL,
// C1 written in UTF-8, and a byte from 0x80 to 0x9F that is no UTF-8, which 8-bit
// terminals take as C1) shown as "?", so that names from the file system or an
// archive cannot drive the terminal (talvo::WriteConsoleLine, by the console code
// of the environment's locale). Every line that repeats a name goes through here.
void PrintLine(std::FILE* stream, std::string_view text);
inline void PrintLine(std::string_view text) { PrintLine(stdout, text); }

// After an update, when the old archive had `bytes` of junk after its end record: the
// new one no longer holds them.
inline void PrintDroppedJunk(std::uint64_t bytes, const std::string& archive) {
  if (bytes == 0) return;
  PrintLine(stderr, "PKZIP: Warning! " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") +
                        " of junk after the end of " + archive + " dropped");
}

}  // namespace pkzip
