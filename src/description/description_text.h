#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "job/processing_options.h"
#include "os/file_system.h"

namespace talvo {

inline constexpr int kDescriptionLines = 10;
inline constexpr std::size_t kDescriptionWidth = 45;

// A description being composed: element 0 is line 1. No line is ever longer than
// kDescriptionWidth.
using DescriptionLines = std::array<std::string, kDescriptionLines>;

inline constexpr const char* kDescriptionPrompt = "Compose your FILE_ID.DIZ/DESC.SDI text here.";

// Line 1 becomes the prompt; lines 2 to 10 stay as they are.
void PresetDescription(DescriptionLines& text);
// Reads FILE_ID.DIZ, or else DESC.SDI, of the current directory into all ten lines;
// nothing when neither is there. A name that stands for a FIFO, device or socket, a
// link that leads nowhere, or another user's file or link in a directory others may
// write is passed over as if it were not there. A directory of that name counts as
// there, and like any other I/O failure its open ends the program. True when a file
// was read.
bool LoadExistingDescription(os::FileSystem& files, DescriptionLines& text);
// What the loader's rules make of a description file's bytes held in memory (a
// member of an archive), and what of the text they leave out: the same lines
// LoadExistingDescription reads from a file of these bytes.
struct LoadedDescription {
  DescriptionLines lines;
  std::vector<int> cut_lines;  // the lines (1 to 10) whose characters after the 45th were skipped
  int lines_left_out = 0;      // lines after the 10th, up to the last one that holds a character
};
LoadedDescription LoadDescriptionText(std::string_view bytes);
// Writes each of the DescriptionFiles the options choose (job/processing_options.h).
// An I/O failure ends the program.
void SaveDescription(os::FileSystem& files, const DescriptionLines& text, const ProcessingOptions& options);
// Creates or overwrites `file_name` with the non-empty lines.
void WriteDescriptionFile(os::FileSystem& files, const DescriptionLines& text, const char* file_name);
// The content of a description file: every non-empty line followed by CR LF.
std::string DescriptionFileText(const DescriptionLines& lines);

}  // namespace talvo
