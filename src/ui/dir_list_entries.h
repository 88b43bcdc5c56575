#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "os/directory.h"

namespace ui {

// A DOS wildcard mask ("*" any run, "?" any one character) matched in any case.
bool MatchesMask(std::string_view name, std::string_view mask);

// What the list shows of a directory read in system order: first the plain
// directories (not hidden; "." never, ".." except in the root "/"), then the files
// that match the mask (hidden and read-only ones included), each group in reading
// order. Entries are moved out of `read`.
std::vector<os::DirectoryEntry> SelectEntries(std::vector<os::DirectoryEntry>& read,
                                              const std::string& directory,
                                              std::string_view mask);

// Descending name order: the parts before the first "." compared first, then the
// rest, both as plain bytes (a prefix is the smaller), both descending.
bool NameDescending(const os::DirectoryEntry& a, const os::DirectoryEntry& b);
void SortByNameDescending(std::vector<os::DirectoryEntry>& entries);

}  // namespace ui
