#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"

namespace ui::terminal {

// Turns the bytes a terminal sends into toolkit events, all in one place:
// characters (UTF-8 or, in other locales, single bytes), control keys, the escape
// sequences of xterm, tmux, screen, rxvt and the Linux console, the sequences the
// terminal type's terminfo entry declares, and SGR and X10 mouse reports.
//
// The program reads the terminal's bytes itself instead of through ncurses' keypad
// decoding: the numbers ncurses gives extended keys differ per terminal type, Home
// and End arrive in two forms whatever TERM says, and ncurses' mouse decoding loses
// drags. One decoder over raw bytes handles all of that and can be tested without
// a terminal.
//
// Everything between a bracketed paste's start and end markers is one paste event,
// whatever its length: its first kept_paste bytes are kept, the rest is read and
// dropped as it arrives, so memory stays bounded however long the paste is.
class InputDecoder {
 public:
  // What is kept of one paste: far more than any screen takes in (the description
  // field holds ten lines of 45 characters).
  static constexpr std::size_t kKeptPaste = 64 * 1024;

  explicit InputDecoder(bool utf8 = true, std::size_t kept_paste = kKeptPaste) : utf8_(utf8), kept_paste_(kept_paste) {}

  // A sequence the terminal type declares for a key (from terminfo). Sequences not
  // starting with ESC are ignored: single bytes decode the same everywhere.
  void AddSequence(std::string_view bytes, int code);

  // Inside a paste the bytes go on to the paste's text at once; the buffer keeps
  // only what may be the start of its end marker.
  void Feed(std::string_view bytes);
  bool HasPendingBytes() const { return !buffer_.empty() || in_paste_; }
  // A bracketed paste has begun and its end marker has not come yet: no escape
  // delay applies, the rest is waited for.
  bool InPaste() const;
  // The paste under way as it stands, for a terminal that fell silent before its
  // end marker; nothing when no paste is under way (or it is being dropped).
  std::optional<Event> TakeUnfinishedPaste();

  // Drops every event the bytes fed so far give, and the start of one they leave
  // unfinished: bytes that came while no key may act never act later. A paste under
  // way is still read to its end marker, so that its text never turns into keys,
  // and dropped then.
  void DropHeld();

  // The next event from the bytes fed so far. Returns nothing when the buffer is
  // empty or holds only the start of a sequence; with timed_out (no more bytes came
  // within the escape delay) such a start is decoded as what it is so far, e.g. a
  // lone ESC as the Esc key.
  std::optional<Event> Next(bool timed_out);

  // Every event the bytes give, as if the terminal fell silent after them.
  static std::vector<Event> DecodeAll(std::string_view bytes, bool utf8 = true);

 private:
  struct Step {
    enum Kind { Produced, Skipped, Incomplete, PasteStart } kind;
    std::size_t used = 0;
    Event event{};
  };

  Step DecodeOne(std::string_view bytes, bool timed_out);
  Step DecodeEscape(std::string_view bytes, bool timed_out);
  Step DecodeCsi(std::string_view bytes, bool timed_out);
  Step DecodeConsoleKey(std::string_view bytes, bool timed_out);
  Step DecodeSs3(std::string_view bytes, bool timed_out);
  Step DecodeX10(std::string_view bytes, bool timed_out);
  Step DecodeUtf8(std::string_view bytes, bool timed_out);
  std::optional<Step> MatchDeclared(std::string_view bytes, bool timed_out) const;
  Step Mouse(std::optional<Event> event, std::size_t used);
  void StartPaste();
  void AbsorbPaste();
  void KeepPasted(std::string_view text);
  Event FinishPaste();

  struct Declared {
    std::string bytes;
    int code;
  };

  bool utf8_;
  std::size_t kept_paste_;
  bool left_held_ = false;
  std::string buffer_;
  bool in_paste_ = false;
  bool dropping_paste_ = false;  // the paste under way gives no event (DropHeld)
  std::string pasted_;           // what is kept of the paste under way
  std::vector<Declared> declared_;
};

}  // namespace ui::terminal
