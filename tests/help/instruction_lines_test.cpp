#include <gtest/gtest.h>

#include <string>

#include "help/instruction_lines.h"

namespace {

using talvo::BuildInstructionLines;

std::string Padded(std::string text) {
  text.resize(65, ' ');
  return text;
}

TEST(InstructionLinesTest, EveryLineIsPaddedTo65) {
  for (const std::string& line : BuildInstructionLines()) EXPECT_EQ(line.size(), 65u) << line;
}

TEST(InstructionLinesTest, LinesHoldTheirTextsWhole) {
  struct Case {
    int line;
    std::string text;
  } cases[] = {
      {1, "   TALVO allows you to create and insert FILE_ID.DIZ and/or"},
      {10, "the user/Sysop in determining a ZIP file's contents."},
      {12, "HOW TO USE TALVO-Starting for the first time:"},
      {17, "Hard disk. A common directory name would be C:\\UTIL. Most of your"},
      {24, "similar to this: C:\\UTIL or D:\\UTILITY. Do not add a backslash to"},
      {25, "the end of the path name! Entry 3 should be answered Y if you are"},
      {28, "Comment availability."},
      {32, "saved to the directory that TALVO.EXE is stored. You will then be"},
      {35, "Suggestions:"},
      {46, "into the Zip File if the user so chooses."},
      {13, std::string(45, '\xC4')},
      {47, std::string(65, '_')},
  };
  auto lines = BuildInstructionLines();
  for (const Case& c : cases)
    EXPECT_EQ(lines[static_cast<std::size_t>(c.line - 1)], Padded(c.text)) << "line " << c.line;
}

TEST(InstructionLinesTest, BlankLinesAreAllSpaces) {
  auto lines = BuildInstructionLines();
  for (std::size_t line : {4u, 11u, 29u, 34u, 48u}) EXPECT_EQ(lines[line - 1], std::string(65, ' ')) << line;
}

}  // namespace
