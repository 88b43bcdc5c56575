#pragma once

#include <string>
#include <string_view>

namespace talvo {

// The command that runs, for the messages: "talvo NAME: ...", the lines of the
// program starter's (os::ProgramName) among them.
void SetCommandName(std::string_view name);

// One message line on standard error: "talvo NAME: " and `text`, every control
// character in it shown as "?" (the console rule of common/console_text.h). A text
// that begins with the program's own "talvo: " gets the command's name in its place.
void CommandMessage(std::string_view text);

// A command line the command does not take: the message, then a pointer to its
// --help; returns kCommandUsage.
int CommandUsageError(std::string_view text);

// Code-page-437 text (a description's) as this console shows it (ui::Cp437OnConsole
// for the environment's console code): the glyphs the screen shows, in UTF-8 or as
// ASCII stand-ins.
std::string ShownOnConsole(std::string_view cp437);

// A name from the command line or an archive as it may go to the console.
std::string ShownName(std::string_view name);

}  // namespace talvo
