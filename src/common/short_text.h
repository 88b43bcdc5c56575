#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvo {

// Fixed-capacity text: an assignment keeps only the first capacity characters.
inline void AssignCut(std::string& target, std::string_view value, std::size_t capacity) {
  target.assign(value.substr(0, capacity));
}

inline std::string Cut(std::string_view value, std::size_t capacity) { return std::string(value.substr(0, capacity)); }

}  // namespace talvo
