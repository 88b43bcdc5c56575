#include "help/instruction_lines.h"

#include <string_view>

#include "common/short_text.h"

namespace talvo {
namespace {

constexpr std::string_view kTexts[kInstructionLineCount] = {
    "   TALVO allows you to create and insert FILE_ID.DIZ and/or",
    "DESC.SDI description files. These files are being used on more",
    "and more BBSs to help identify ZIP file contents.",
    "",
    "   Basically, a FILE_ID.DIZ file contains a short informative",
    "description of the files/programs contained within a .ZIP file.",
    "These descriptions can then be read by BBS operators and then be",
    "automatically displayed on the BBS operator's file directories.",
    "These directories are then viewed by the BBS user and aide the",
    "the user/Sysop in determining a ZIP file's contents.",
    "",
    "HOW TO USE TALVO-Starting for the first time:",
    "",  // the underline, built below
    "Make sure that TALVO.EXE and PKZIP.EXE are in your DOS Path. If",
    "TALVO is not within the path, possible errors can crop up.",
    "Usually, TALVO and PKZIP are stored in the same directory on the",
    "Hard disk. A common directory name would be C:\\UTIL. Most of your",
    "everyday utilities would also be stored here.",
    "The first time you run the program, choose Menu option 4, which",
    "is the Configuration Program. You will probably only need to run",
    "this option once for each machine TALVO is installed. The",
    "Configuration screen has 4 items which MUST be filled in or the",
    "program may not run properly. Items 1 & 2 should have an entry",
    "similar to this: C:\\UTIL or D:\\UTILITY. Do not add a backslash to",
    "the end of the path name! Entry 3 should be answered Y if you are",
    "a registered user of PKZIP and have Authenticity verification",
    "capability. Entry 4 should be answered with Y for automatic Zip",
    "Comment availability.",
    "",
    "When you are through with the Configuration screen, press F10 to",
    "save the options to a file called TALVO.CFG. This file will be",
    "saved to the directory that TALVO.EXE is stored. You will then be",
    "returned to the Main Menu. You may now Start TALVO.",
    "",
    "Suggestions:",
    "Run the program from within the directory containing the ZIP",
    "files you want processed.",
    "Make sure you have sufficient space on your hard disk. At least",
    "double the space of the ZIP file to be processed.",
    "If a ZIP file you wish to process has Authenticity Verification",
    "from another source, you will need to unzip and then rezip all",
    "the files using your Authenticity Verification.",
    "Automatic Zip Comment Entry will function only if the file",
    "COMMENT.DIZ is copied into your PKZIP directory. COMMENT.DIZ",
    "contains an ASCII string of characters which will be inserted",
    "into the Zip File if the user so chooses.",
    "",  // the closing rule, built below
    "",
};

constexpr int kUnderlineLine = 13;
constexpr std::size_t kUnderlineLength = 45;
constexpr char kHorizontalLine = static_cast<char>(196);
constexpr int kRuleLine = 47;

std::string PaddedLine(std::string_view text) {
  std::string line = Cut(text, kInstructionLineWidth);
  line.resize(kInstructionLineWidth, ' ');
  return line;
}

}  // namespace

InstructionLineArray BuildInstructionLines() {
  InstructionLineArray lines;
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = PaddedLine(kTexts[i]);
  lines[kUnderlineLine - 1] = PaddedLine(std::string(kUnderlineLength, kHorizontalLine));
  lines[kRuleLine - 1] = std::string(kInstructionLineWidth, '_');
  return lines;
}

}  // namespace talvo
