#pragma once

#include <string>

#include "pkzip/failure.h"

namespace pkzip {

// Reads a zip comment from `fd` up to end of file or the first Ctrl-Z, byte for byte,
// at most 65535 bytes (the rest is left unread).
Result<std::string> ReadComment(int fd);

}  // namespace pkzip
