#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

// The entries of a search list such as PATH, split at ":"; empty entries stay
// (they stand for the current directory).
std::vector<std::string> SplitSearchPath(std::string_view list);

// `name` inside directory `dir`: a "/" goes between unless `dir` already ends in
// one; an empty `dir` is the current directory and gives `name` alone.
std::string InDirectory(std::string_view dir, std::string_view name);

// Everything before the last "/" ("." when there is none, "/" for a name in the root).
std::string DirectoryPart(std::string_view path);
// Everything after the last "/".
std::string NamePart(std::string_view path);

// The current directory, empty when it cannot be told (it was removed, say).
std::string CurrentDirectory();

// The real path of the running program's binary (/proc/self/exe, so a link to it
// elsewhere gives the binary itself); empty when it cannot be told (no /proc).
std::string RunningProgram();

// `path` made absolute against the current directory, with "." and ".." steps and
// repeated "/" resolved by the text alone (symbolic links are not followed).
// Without a known current directory a relative path comes back unchanged.
std::string FullPath(std::string_view path);

}  // namespace os
