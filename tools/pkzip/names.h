#pragma once

#include <string>

namespace pkzip {

// "UPLOAD" -> "UPLOAD.ZIP"; a name whose last component holds a "." is kept.
std::string WithZipExtension(const std::string& archive);

// The name an added file gets in the archive: its last component, ASCII letters upper-cased.
std::string EntryName(const std::string& path);

// The directory a path lies in: "." for a bare name, "/" for a name at the root.
std::string DirectoryOf(const std::string& path);

}  // namespace pkzip
