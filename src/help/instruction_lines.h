#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace talvo {

inline constexpr int kInstructionLineCount = 48;
inline constexpr std::size_t kInstructionLineWidth = 65;

// The instructions, each line its text followed by spaces to 65 characters.
using InstructionLineArray = std::array<std::string, kInstructionLineCount>;

InstructionLineArray BuildInstructionLines();

}  // namespace talvo
