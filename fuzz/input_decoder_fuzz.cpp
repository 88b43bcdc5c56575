// Feeds arbitrary bytes, as a terminal (or anyone writing to it) may send them, to
// the terminal input decoder and checks what comes out: only codes the screens know,
// mouse events with a cell and key events without one, at most one event per byte,
// and the same events whether the bytes arrive at once or in pieces.
//
// The first byte chooses UTF-8 or single-byte input, how many key sequences the
// terminal type "declares" (as terminfo would) and how much of a paste is kept: the
// decoder's own limit, or one of 0 to 30 bytes, so that pastes longer than what is
// kept fit in the fuzzer's inputs. Each declared sequence is a length byte, a key
// byte and that many bytes after an ESC. The rest is the input.
//
// Besides, the input wrapped in a bracketed paste (its end markers taken out) must
// give exactly one paste event, whatever keys, markers and mouse reports it holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"
#include "ui/keys.h"
#include "ui/terminal/input_decoder.h"
#include "ui/terminal/key_sequences.h"

namespace {

namespace key = ui::key;
using ui::terminal::InputDecoder;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "input decoder check failed: %s\n", what);
  std::abort();
}

struct Declared {
  std::string bytes;
  int code;
};

struct Input {
  bool utf8 = true;
  std::size_t kept_paste = InputDecoder::kKeptPaste;
  std::vector<Declared> declared;
  std::string_view stream;
};

Input ReadInput(std::string_view data) {
  Input input;
  if (data.empty()) return input;
  auto flags = static_cast<unsigned char>(data[0]);
  data.remove_prefix(1);
  input.utf8 = (flags & 1) == 0;
  if (int kept = flags >> 3; kept > 0) input.kept_paste = static_cast<std::size_t>(kept - 1);
  const auto& keys = ui::terminal::TerminfoKeys();
  for (int n = (flags >> 1) & 3; n > 0 && data.size() >= 2; --n) {
    std::size_t length = static_cast<unsigned char>(data[0]) % 8;
    int code = keys[static_cast<unsigned char>(data[1]) % keys.size()].code;
    data.remove_prefix(2);
    length = std::min(length, data.size());
    input.declared.push_back({"\033" + std::string(data.substr(0, length)), code});
    data.remove_prefix(length);
  }
  input.stream = data;
  return input;
}

InputDecoder MakeDecoder(const Input& input) {
  InputDecoder decoder(input.utf8, input.kept_paste);
  for (const Declared& d : input.declared) decoder.AddSequence(d.bytes, d.code);
  return decoder;
}

void CheckEvent(const ui::Event& event, std::size_t kept_paste) {
  int code = event.code;
  Check(code != key::kNone, "an event without a code");
  if (key::IsMouse(code)) {
    Check(code == key::kLeftButton || code == key::kLeftRelease || code == key::kMouseDrag,
          "a mouse code the decoder does not give");
    Check(event.col >= 1 && event.row >= 1, "a mouse event outside the screen's numbering");
    return;
  }
  Check(event.col == 0 && event.row == 0, "a key event with a cell");
  if (code == key::kPaste) {  // pasted text, whatever bytes it held, as much as is kept
    Check(event.text.size() <= kept_paste, "more of a paste than is kept");
    return;
  }
  bool character = key::IsCharacter(code);
  bool extended = code > 256 && code < 512;
  Check(character || extended || code == key::kForeign, "a code that is no character, key or mouse event");
}

bool SameEvents(const std::vector<ui::Event>& a, const std::vector<ui::Event>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].code != b[i].code || a[i].col != b[i].col || a[i].row != b[i].row || a[i].text != b[i].text) return false;
  return true;
}

// What is left once the terminal has fallen silent: every complete event, then a
// paste whose end marker never came, taken as it stands (as the reader does after a
// longer silence). Nothing may stay in the buffer after that.
void DrainSilent(InputDecoder& decoder, std::vector<ui::Event>& events) {
  while (auto event = decoder.Next(true)) events.push_back(*event);
  if (auto paste = decoder.TakeUnfinishedPaste()) events.push_back(*paste);
  Check(!decoder.HasPendingBytes(), "bytes left after the terminal fell silent");
}

// All bytes at once, then the terminal falls silent.
std::vector<ui::Event> AtOnce(const Input& input) {
  InputDecoder decoder = MakeDecoder(input);
  decoder.Feed(input.stream);
  std::vector<ui::Event> events;
  DrainSilent(decoder, events);
  return events;
}

// The same bytes in pieces of 1 to 8 bytes (lengths from a hash of the input), each
// piece decoded as far as it goes before the next one arrives.
std::vector<ui::Event> InPieces(const Input& input) {
  InputDecoder decoder = MakeDecoder(input);
  std::vector<ui::Event> events;
  std::uint32_t state = 2166136261u;
  for (char c : input.stream) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
  std::string_view rest = input.stream;
  while (!rest.empty()) {
    state = state * 1103515245u + 12345u;
    std::size_t length = std::min<std::size_t>(1 + (state >> 16) % 8, rest.size());
    decoder.Feed(rest.substr(0, length));
    rest.remove_prefix(length);
    while (auto event = decoder.Next(false)) events.push_back(*event);
  }
  DrainSilent(decoder, events);
  return events;
}

// The stream as the text of one bracketed paste, followed by a typed "x".
std::string WrappedInPaste(std::string_view stream) {
  constexpr std::string_view kEnd = "\033[201~";
  std::string text(stream);
  for (std::size_t at; (at = text.find(kEnd)) != std::string::npos;) text.erase(at, kEnd.size());
  return "\033[200~" + text + std::string(kEnd) + "x";
}

void CheckOnePaste(const Input& input) {
  Input wrapped = input;
  std::string bytes = WrappedInPaste(input.stream);
  wrapped.stream = bytes;
  std::vector<ui::Event> events = AtOnce(wrapped);
  Check(events.size() == 2 && events[0].code == key::kPaste && events[1].code == 'x',
        "a bracketed paste that is not one paste event");
  Check(SameEvents(events, InPieces(wrapped)), "a paste's events depend on how the bytes were split");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Input input = ReadInput(std::string_view(reinterpret_cast<const char*>(bytes), size));
  std::vector<ui::Event> events = AtOnce(input);
  Check(events.size() <= input.stream.size(), "more events than bytes");
  for (const ui::Event& event : events) CheckEvent(event, input.kept_paste);
  Check(SameEvents(events, InPieces(input)), "the events depend on how the bytes were split");
  if (input.declared.empty() && input.kept_paste == InputDecoder::kKeptPaste)
    Check(SameEvents(events, InputDecoder::DecodeAll(input.stream, input.utf8)), "DecodeAll differs");
  if (input.declared.empty()) CheckOnePaste(input);
  return 0;
}
