#include "ui/dir_list_entries.h"

#include <algorithm>
#include <cctype>

namespace ui {
namespace {

bool SameLetter(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

bool IsPlainDirectory(const os::DirectoryEntry& entry, const std::string& directory) {
  if (!entry.directory || entry.hidden || entry.name == ".") return false;
  return entry.name != ".." || directory != "/";
}

bool IsMatchingFile(const os::DirectoryEntry& entry, std::string_view mask) {
  return entry.regular && MatchesMask(entry.name, mask);
}

struct NameParts {
  std::string_view first, rest;
};

NameParts Split(std::string_view name) {
  auto dot = name.find('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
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

std::vector<os::DirectoryEntry> SelectEntries(std::vector<os::DirectoryEntry>& read,
                                              const std::string& directory,
                                              std::string_view mask) {
  std::vector<os::DirectoryEntry> shown;
  for (auto& entry : read)
    if (IsPlainDirectory(entry, directory)) shown.push_back(std::move(entry));
  for (auto& entry : read)
    if (IsMatchingFile(entry, mask)) shown.push_back(std::move(entry));
  return shown;
}

bool NameDescending(const os::DirectoryEntry& a, const os::DirectoryEntry& b) {
  NameParts pa = Split(a.name), pb = Split(b.name);
  if (int order = pa.first.compare(pb.first)) return order > 0;
  return pa.rest.compare(pb.rest) > 0;
}

void SortByNameDescending(std::vector<os::DirectoryEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), NameDescending);
}

}  // namespace ui
