#pragma once

#include <array>
#include <string>

namespace talvo {

inline constexpr int kDescriptionLines = 10;
inline constexpr std::size_t kDescriptionWidth = 45;

// The description being composed: DescriptionText[0] is line 1. No line is ever
// longer than kDescriptionWidth.
extern std::array<std::string, kDescriptionLines> DescriptionText;

inline constexpr const char* kDescriptionPrompt = "Compose your FILE_ID.DIZ/DESC.SDI text here.";

void PresetDescription();
void LoadExistingDescription();
void SaveDescription();
void WriteDescriptionFile(const char* file_name);

}  // namespace talvo
