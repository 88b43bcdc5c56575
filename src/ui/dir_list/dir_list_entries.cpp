#include "ui/dir_list/dir_list_entries.h"

#include "common/ascii.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace ui {
namespace {

// DOS names compare letters without case; only ASCII letters have a case here.
bool SameLetter(char a, char b) { return talvo::AsciiUpper(a) == talvo::AsciiUpper(b); }

bool IsPlainDirectory(const os::DirectoryEntry& entry, std::string_view name, const std::string& directory) {
  if (!entry.directory || entry.hidden || name == ".") return false;
  return name != ".." || directory != "/";
}

bool IsMatchingFile(const os::DirectoryEntry& entry, std::string_view name, std::string_view mask) {
  return entry.regular && MatchesMask(name, mask);
}

// Comparing the part before the first "." and then the rest is comparing the
// names with their first "." ranked below every byte: one pass over both.
int CompareParts(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  bool dot_seen = false;
  for (std::size_t i = 0; i < common; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) {
      if (!dot_seen && x == '.') return -1;
      if (!dot_seen && y == '.') return 1;
      return x < y ? -1 : 1;
    }
    dot_seen = dot_seen || x == '.';
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (m < mask.size() && (mask[m] == '?' || SameLetter(mask[m], name[n]))) {
      ++n;
      ++m;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// Directories are few beside the files, so they are set aside and put back in front.
void SelectEntries(os::Listing& listing, const std::string& directory, std::string_view mask) {
  std::vector<os::DirectoryEntry>& entries = listing.entries();
  std::erase_if(entries, [&](const os::DirectoryEntry& e) {
    std::string_view name = listing.name(e);
    return !IsPlainDirectory(e, name, directory) && !IsMatchingFile(e, name, mask);
  });
  std::vector<os::DirectoryEntry> directories;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(directories),
               [](const os::DirectoryEntry& e) { return e.directory; });
  std::erase_if(entries, [](const os::DirectoryEntry& e) { return e.directory; });
  entries.insert(entries.begin(), directories.begin(), directories.end());
}

bool NameDescending(std::string_view a, std::string_view b) { return CompareParts(a, b) > 0; }

void SortByNameDescending(os::Listing& listing) {
  // Names in a directory are unique, so no order between equals is needed.
  std::sort(listing.entries().begin(), listing.entries().end(),
            [&listing](const os::DirectoryEntry& a, const os::DirectoryEntry& b) {
              return CompareParts(listing.name(a), listing.name(b)) > 0;
            });
}

}  // namespace ui
