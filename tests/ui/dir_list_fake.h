#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "os/directory.h"

namespace testing_support {

// Made-up directories for list tests: absolute paths without a trailing "/"
// (the root is "/"), each with its entries in reading order.
class FakeDirectories : public os::DirectorySearch {
 public:
  std::map<std::string, std::vector<os::DirectoryEntry>> dirs;
  std::set<std::string> unreadable;
  std::string cwd = "/";

  bool List(const std::string& path, std::vector<os::DirectoryEntry>& entries) override {
    auto found = dirs.find(Resolve(path));
    if (found == dirs.end() || unreadable.count(found->first)) return false;
    entries.insert(entries.end(), found->second.begin(), found->second.end());
    return true;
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

inline os::DirectoryEntry Dir(std::string name) {
  os::DirectoryEntry e;
  e.name = std::move(name);
  e.directory = true;
  e.hidden = e.name.starts_with('.') && e.name != "..";
  return e;
}

inline os::DirectoryEntry File(std::string name, std::uint64_t size = 0, std::int64_t mtime = 0) {
  os::DirectoryEntry e;
  e.name = std::move(name);
  e.regular = true;
  e.size = size;
  e.mtime = mtime;
  e.hidden = e.name.starts_with('.');
  return e;
}

}  // namespace testing_support
