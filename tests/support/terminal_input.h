#pragma once

// Bytes as a terminal sends them, through the terminal backend's input decoder,
// decoded read by read as the terminal reader does. Users link talvo_ui_terminal.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/paste_text.h"
#include "ui/backend.h"
#include "ui/terminal/input_decoder.h"

namespace testing_support {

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
