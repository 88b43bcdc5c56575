#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "common/console_text.h"

// The console: the terminal's normal screen (full-screen mode is suspended around
// started programs), and standard output and standard error before and after the
// full screen. Every line the program writes there is written or made printable
// here, by the console rule of common/console_text.h, so that no name or setting can
// drive the terminal. The one exception is a rescued description, code page 437
// shown in the locale's characters (see ui::FatalExit).
namespace os {

// The console code of the environment's locale (talvo::EnvironmentConsoleCode),
// read once.
talvo::ConsoleCode EnvironmentConsoleCode();

// `text` by the console rule, for the environment's console code.
std::string PrintableOnConsole(std::string_view text, talvo::ConsoleTabs tabs = talvo::ConsoleTabs::Shown);

// `text` as it may go to standard error: by the console rule, tabs kept, when that
// is a terminal; elsewhere (a file, a pipe) as it is, except that NUL is shown as
// "?", since what is written is one C string.
std::string PrintableOnStandardError(std::string_view text);

void ClearConsole();
// Writes `line` and a line break to `stream` by the console rule and flushes it. A
// line break inside `line` is shown as "?" like every other control character.
void WriteConsoleLine(std::string_view line, std::FILE* stream = stdout);
// Writes each line of `text` (ended by LF) to `stream` by the console rule; the
// caller flushes.
void WriteConsoleLines(std::string_view text, std::FILE* stream);

// The name that the program's own messages begin with, before ": ": "talvo", or
// the command's ("talvo add") while a command for scripts runs, so that each of
// its lines names it once.
const std::string& ProgramName();
void SetProgramName(std::string name);

}  // namespace os
