#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "os/directory.h"

namespace ui {

// A size right-aligned in 8 columns; sizes of more than 8 digits in K, M, G, ...
std::string SizeColumn(std::uint64_t size);

// The 44 characters of an entry's details: name (12), size or "<DIR>" (8), blank,
// "Mon dd,yyyy", blank, "hh:mm" with "a" or "p", blank, attributes "RH  ".
std::string EntryDetails(std::string_view name, const os::DirectoryEntry& entry, const os::EntryInfo& info);

inline constexpr const char* kNoMatchText = "No matching files found";

// A text centred in `width` columns as the message line shows it: (width - length)
// div 2 blanks before it, blanks after it.
std::string CentredLine(const std::string& text, int width);

}  // namespace ui
