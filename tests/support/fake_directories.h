#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "os/directory.h"

namespace testing_support {

// An entry of a made-up directory with what Describe tells of it.
struct FakeEntry {
  std::string name;
  bool directory = false;
  bool regular = false;
  os::EntryInfo info;
};

// Made-up directories for list tests: absolute paths without a trailing "/"
// (the root is "/"), each with its entries in reading order.
class FakeDirectories : public os::DirectorySearch {
 public:
  std::map<std::string, std::vector<FakeEntry>> dirs;
  std::set<std::string> unreadable;
  std::string cwd = "/";

  bool List(const std::string& path, os::Listing& listing) override {
    auto found = dirs.find(Resolve(path));
    if (found == dirs.end() || unreadable.count(found->first)) return false;
    for (const FakeEntry& e : found->second) listing.Add(e.name, e.directory, e.regular);
    return true;
  }
  bool Describe(const std::string& name, os::EntryInfo& info) override {
    for (const FakeEntry& e : dirs[cwd])
      if (e.name == name) {
        info = e.info;
        return true;
      }
    return false;
  }
  bool Change(const std::string& path) override {
    std::string target = Resolve(path);
    if (!dirs.count(target)) return false;
    cwd = target;
    return true;
  }
  std::string Current() override { return cwd; }

  std::string Resolve(std::string path) const {
    if (path.size() > 1 && path.ends_with('/')) path.pop_back();
    if (path.starts_with('/')) return path;
    if (path == ".") return cwd;
    if (path == "..") {
      auto slash = cwd.find_last_of('/');
      return slash == 0 ? "/" : cwd.substr(0, slash);
    }
    return cwd == "/" ? "/" + path : cwd + "/" + path;
  }
};

inline FakeEntry Dir(std::string name, std::int64_t mtime = 0) {
  return {std::move(name), true, false, {mtime, 0, false}};
}

inline FakeEntry File(std::string name, std::uint64_t size = 0, std::int64_t mtime = 0, bool read_only = false) {
  return {std::move(name), false, true, {mtime, size, read_only}};
}

inline os::Listing ListingOf(const std::vector<FakeEntry>& entries) {
  os::Listing listing;
  for (const FakeEntry& e : entries) listing.Add(e.name, e.directory, e.regular);
  return listing;
}

inline std::vector<std::string> Names(const os::Listing& listing) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < listing.size(); ++i) names.emplace_back(listing.name(i));
  return names;
}

}  // namespace testing_support
