#include "ui/terminal/input_decoder.h"

#include <algorithm>
#include <cctype>

#include "common/utf8.h"
#include "ui/keys.h"
#include "ui/paste.h"
#include "ui/terminal/key_sequences.h"
#include "ui/terminal/mouse_report.h"

namespace ui::terminal {
namespace {

constexpr char kEscByte = '\033';
constexpr std::size_t kLongestCsi = 32;
// Bracketed paste (mode 2004): the terminal sends the pasted text between these.
constexpr std::string_view kPasteStart = "\033[200~";
constexpr std::string_view kPasteEnd = "\033[201~";

bool InRange(char c, unsigned char low, unsigned char high) {
  auto byte = static_cast<unsigned char>(c);
  return byte >= low && byte <= high;
}
bool IsParameterByte(char c) { return InRange(c, 0x30, 0x3F); }
bool IsIntermediateByte(char c) { return InRange(c, 0x20, 0x2F); }
bool IsFinalByte(char c) { return InRange(c, 0x40, 0x7E); }

// How many bytes at the end of `bytes` may be the start of the paste's end marker.
std::size_t PartialEndMarker(std::string_view bytes) {
  for (std::size_t n = std::min(bytes.size(), kPasteEnd.size() - 1); n > 0; --n)
    if (bytes.ends_with(kPasteEnd.substr(0, n))) return n;
  return 0;
}

}  // namespace

void InputDecoder::AddSequence(std::string_view bytes, int code) {
  if (bytes.size() < 2 || bytes[0] != kEscByte || code == key::kNone) return;
  declared_.push_back({std::string(bytes), code});
}

void InputDecoder::Feed(std::string_view bytes) {
  buffer_.append(bytes);
  if (in_paste_) AbsorbPaste();
}

std::optional<Event> InputDecoder::Next(bool timed_out) {
  for (;;) {
    if (in_paste_) {
      AbsorbPaste();
      if (!std::string_view(buffer_).starts_with(kPasteEnd)) return std::nullopt;
      buffer_.erase(0, kPasteEnd.size());
      Event paste = FinishPaste();
      if (dropping_paste_) {
        dropping_paste_ = false;
        continue;
      }
      return paste;
    }
    if (buffer_.empty()) return std::nullopt;
    Step step = DecodeOne(buffer_, timed_out);
    if (step.kind == Step::Incomplete) return std::nullopt;
    if (step.kind == Step::PasteStart) {
      StartPaste();
      continue;
    }
    buffer_.erase(0, step.used);
    if (step.kind == Step::Produced) return step.event;
  }
}

std::vector<Event> InputDecoder::DecodeAll(std::string_view bytes, bool utf8) {
  InputDecoder decoder(utf8);
  decoder.Feed(bytes);
  std::vector<Event> events;
  while (auto event = decoder.Next(true)) events.push_back(*event);
  if (auto paste = decoder.TakeUnfinishedPaste()) events.push_back(*paste);
  return events;
}

InputDecoder::Step InputDecoder::DecodeOne(std::string_view bytes, bool timed_out) {
  auto c = static_cast<unsigned char>(bytes[0]);
  if (c == kEscByte) return DecodeEscape(bytes, timed_out);
  if (c == 0) return {Step::Skipped, 1};
  if (c == 0x7F) return {Step::Produced, 1, {key::kBackspace}};
  if (c < 0x80) return {Step::Produced, 1, {c}};
  if (utf8_) return DecodeUtf8(bytes, timed_out);
  // Other locales: the byte as ISO 8859-1.
  return {Step::Produced, 1, {key::TypedCharacterKey(c)}};
}

std::optional<InputDecoder::Step> InputDecoder::MatchDeclared(std::string_view bytes, bool timed_out) const {
  const Declared* best = nullptr;
  bool longer_possible = false;
  for (const Declared& d : declared_) {
    if (bytes.starts_with(d.bytes)) {
      if (!best || d.bytes.size() > best->bytes.size()) best = &d;
    } else if (std::string_view(d.bytes).starts_with(bytes)) {
      longer_possible = true;
    }
  }
  if (longer_possible && !timed_out) return Step{Step::Incomplete};
  if (best) return Step{Step::Produced, best->bytes.size(), {best->code}};
  return std::nullopt;
}

InputDecoder::Step InputDecoder::DecodeEscape(std::string_view bytes, bool timed_out) {
  if (auto step = MatchDeclared(bytes, timed_out)) return *step;
  if (bytes.size() == 1) return timed_out ? Step{Step::Produced, 1, {key::kEsc}} : Step{Step::Incomplete};
  char next = bytes[1];
  if (next == '[') return DecodeCsi(bytes, timed_out);
  if (next == 'O') return DecodeSs3(bytes, timed_out);
  if (next == '\t') return {Step::Produced, 2, {key::kShiftTab}};
  if (std::isalpha(static_cast<unsigned char>(next))) return {Step::Produced, 2, {key::AltLetter(next)}};
  return {Step::Produced, 1, {key::kEsc}};
}

// Also true for a buffer that starts with a paste whose start Next has not taken yet.
bool InputDecoder::InPaste() const {
  std::string_view buffer(buffer_);
  if (in_paste_) return !buffer.starts_with(kPasteEnd);
  return buffer.starts_with(kPasteStart) && buffer.find(kPasteEnd, kPasteStart.size()) == std::string_view::npos;
}

std::optional<Event> InputDecoder::TakeUnfinishedPaste() {
  if (!InPaste()) return std::nullopt;
  if (!in_paste_) StartPaste();
  KeepPasted(buffer_);  // the start of an end marker that never came is text too
  buffer_.clear();
  Event paste = FinishPaste();
  if (dropping_paste_) {
    dropping_paste_ = false;
    return std::nullopt;
  }
  return paste;
}

void InputDecoder::DropHeld() {
  while (Next(false)) {
  }
  if (in_paste_) {
    dropping_paste_ = true;
  } else {
    buffer_.clear();
  }
}

// The buffer starts with the paste's start marker: the text after it is the paste's.
void InputDecoder::StartPaste() {
  buffer_.erase(0, kPasteStart.size());
  in_paste_ = true;
  pasted_.clear();
  AbsorbPaste();
}

// Moves the paste's text from the buffer to what is kept of it: up to the end
// marker when that has come (the buffer then starts with it), else all but the
// bytes that may be the start of the end marker.
void InputDecoder::AbsorbPaste() {
  std::size_t end = buffer_.find(kPasteEnd);
  std::size_t text = end != std::string::npos ? end : buffer_.size() - PartialEndMarker(buffer_);
  KeepPasted(std::string_view(buffer_).substr(0, text));
  buffer_.erase(0, text);
}

// What goes beyond kept_paste_ bytes is dropped.
void InputDecoder::KeepPasted(std::string_view text) {
  std::size_t room = kept_paste_ - std::min(kept_paste_, pasted_.size());
  pasted_.append(text.substr(0, room));
}

Event InputDecoder::FinishPaste() {
  in_paste_ = false;
  Event event{key::kPaste, 0, 0, PasteCodes(pasted_, utf8_)};
  std::string().swap(pasted_);
  return event;
}

// The Linux console's F1-F5: ESC [ [ A ... ESC [ [ E.
InputDecoder::Step InputDecoder::DecodeConsoleKey(std::string_view bytes, bool timed_out) {
  if (bytes.size() == 3) return timed_out ? Step{Step::Produced, 1, {key::kEsc}} : Step{Step::Incomplete};
  char letter = bytes[3];
  if (letter >= 'A' && letter <= 'E') return {Step::Produced, 4, {DosKeyCode(static_cast<SpecialKey>(letter - 'A'))}};
  return {Step::Skipped, 4};
}

InputDecoder::Step InputDecoder::DecodeCsi(std::string_view bytes, bool timed_out) {
  Step lone_esc{Step::Produced, 1, {key::kEsc}};
  if (bytes.starts_with(kPasteStart)) return {Step::PasteStart, kPasteStart.size()};
  if (bytes.size() == 2) return timed_out ? lone_esc : Step{Step::Incomplete};
  if (bytes[2] == '[') return DecodeConsoleKey(bytes, timed_out);
  if (bytes[2] == 'M') return DecodeX10(bytes, timed_out);
  std::size_t i = 2;
  while (i < bytes.size() && IsParameterByte(bytes[i]) && i < kLongestCsi) ++i;
  std::size_t params_end = i;
  while (i < bytes.size() && IsIntermediateByte(bytes[i]) && i < kLongestCsi) ++i;
  if (i >= kLongestCsi) return {Step::Skipped, i};
  if (i == bytes.size()) return timed_out ? lone_esc : Step{Step::Incomplete};
  if (!IsFinalByte(bytes[i])) return lone_esc;
  std::string_view params = bytes.substr(2, params_end - 2);
  char final_byte = bytes[i];
  std::size_t used = i + 1;
  if (params.starts_with('<')) return Mouse(DecodeSgrMouse(params, final_byte), used);
  int code = params_end == i ? CsiKeyCode(params, final_byte) : key::kNone;
  if (code == key::kNone) return {Step::Skipped, used};
  return {Step::Produced, used, {code}};
}

InputDecoder::Step InputDecoder::DecodeSs3(std::string_view bytes, bool timed_out) {
  Step alt_o{Step::Produced, 2, {key::AltLetter('O')}};
  std::size_t i = 2;
  while (i < bytes.size() && IsParameterByte(bytes[i]) && i < kLongestCsi) ++i;
  if (i >= kLongestCsi) return {Step::Skipped, i};
  if (i == bytes.size()) return timed_out ? alt_o : Step{Step::Incomplete};
  if (!IsFinalByte(bytes[i])) return alt_o;
  int code = Ss3KeyCode(bytes.substr(2, i - 2), bytes[i]);
  if (code == key::kNone) return {Step::Skipped, i + 1};
  return {Step::Produced, i + 1, {code}};
}

InputDecoder::Step InputDecoder::DecodeX10(std::string_view bytes, bool timed_out) {
  constexpr std::size_t kLength = 6;  // ESC [ M b x y
  if (bytes.size() < kLength) return timed_out ? Step{Step::Skipped, bytes.size()} : Step{Step::Incomplete};
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  return Mouse(DecodeX10Mouse(byte(3), byte(4), byte(5), left_held_), kLength);
}

InputDecoder::Step InputDecoder::Mouse(std::optional<Event> event, std::size_t used) {
  if (!event) return {Step::Skipped, used};
  if (event->code == key::kLeftButton) left_held_ = true;
  if (event->code == key::kLeftRelease) left_held_ = false;
  return {Step::Produced, used, *event};
}

InputDecoder::Step InputDecoder::DecodeUtf8(std::string_view bytes, bool timed_out) {
  talvo::Utf8Sequence next = talvo::DecodeUtf8(bytes);
  if (next.form == talvo::Utf8Form::Character)
    return {Step::Produced, next.length, {key::TypedCharacterKey(next.value)}};
  // The rest of a character may be on its way; once the terminal has fallen silent,
  // what came of it is one foreign character.
  if (next.form == talvo::Utf8Form::Incomplete && !timed_out) return {Step::Incomplete};
  // A malformed sequence is one foreign character: a byte that starts nothing, the
  // bytes before one that continues nothing, or a whole sequence of no character.
  return {Step::Produced, next.length, {key::kForeign}};
}

}  // namespace ui::terminal
