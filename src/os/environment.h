#pragma once

#include <string>

namespace os {

// The value of an environment variable, empty when it is not set.
std::string GetEnv(const char* name);
bool HasEnv(const char* name);

// The user's home directory: HOME when it is set and not empty, else the home the
// password database gives for the user, else "/".
std::string HomeDirectory();

}  // namespace os
