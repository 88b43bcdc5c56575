#pragma once

#include <string>
#include <string_view>

// How PKZIP.EXE names archives and the entries it adds. talvo add asks the archive's
// name by the same rule before it starts the archiver.
namespace pkzip {

// "UPLOAD" -> "UPLOAD.ZIP"; a name whose last component holds a "." is kept.
std::string WithZipExtension(const std::string& archive);

// The name an added file gets in the archive: its last component, ASCII letters upper-cased.
std::string EntryName(const std::string& path);

// Whether two entry names are one: an addition replaces every entry whose name is the
// same but for the case of ASCII letters, as DOS names compare.
bool SameName(std::string_view a, std::string_view b);

// The directory a path lies in: "." for a bare name, "/" for a name at the root.
std::string DirectoryOf(const std::string& path);

}  // namespace pkzip
