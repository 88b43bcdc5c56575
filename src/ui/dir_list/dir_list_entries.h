#pragma once

#include <string>
#include <string_view>

#include "os/directory.h"

namespace ui {

// A DOS wildcard mask ("*" any run, "?" any one character) matched in any case.
bool MatchesMask(std::string_view name, std::string_view mask);

// Keeps what the list shows of a directory read in system order: first the plain
// directories (not hidden; "." never, ".." except in the root "/"), then the
// regular files that match the mask (hidden and read-only ones included), each
// group in reading order.
void SelectEntries(os::Listing& listing, const std::string& directory, std::string_view mask);

// Descending name order: the parts before the first "." compared first, then the
// rest, both as plain bytes (a prefix is the smaller), both descending.
bool NameDescending(std::string_view a, std::string_view b);
void SortByNameDescending(os::Listing& listing);

}  // namespace ui
