#pragma once

// Bytes as a terminal sends them, through the terminal backend's input decoder:
// long pastes full of what would be keys if typed, decoded read by read as the
// terminal reader does. Users link talvo_ui_terminal.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"
#include "ui/terminal/input_decoder.h"

namespace testing_support {

// Pasted text of `size` bytes: lines full of what would be keys if typed (F10, P,
// E, Esc, arrows, a stray start marker, a character outside code page 437), ending
// in F10, "P" and "e". Its lines end in CR, as a terminal sends line ends.
inline std::string KeyLikeText(std::size_t size) {
  const std::string line = "F10 \x1b[21~ then P, e and E, Esc \x1b, Up \x1b[A, again \x1b[200~ \xE2\x82\xAC\r";
  const std::string tail = "\x1b[21~Pe";
  std::string text;
  text.reserve(size);
  while (text.size() + line.size() + tail.size() <= size) text += line;
  text.append(size - text.size() - tail.size(), 'x');
  return text + tail;
}

// `text` as a terminal's bracketed paste sends it.
inline std::string Bracketed(std::string_view text) { return "\x1b[200~" + std::string(text) + "\x1b[201~"; }

// The events of `bytes` read `piece` bytes at a time, each read decoded as far as
// it goes; then the terminal falls silent (a paste without its end is taken).
inline std::vector<ui::Event> DecodeInReads(std::string_view bytes, std::size_t piece = 4096,
                                            ui::terminal::InputDecoder decoder = ui::terminal::InputDecoder()) {
  std::vector<ui::Event> events;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.Feed(bytes.substr(at, piece));
    while (auto event = decoder.Next(false)) events.push_back(*event);
  }
  while (auto event = decoder.Next(true)) events.push_back(*event);
  if (auto paste = decoder.TakeUnfinishedPaste()) events.push_back(*paste);
  return events;
}

}  // namespace testing_support
