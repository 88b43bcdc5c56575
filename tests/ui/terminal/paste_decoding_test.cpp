#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/case_table.h"
#include "support/terminal_input.h"
#include "ui/keys.h"
#include "ui/paste.h"
#include "ui/terminal/input_decoder.h"

namespace {

using testing_support::DecodeInReads;
using testing_support::KeyLikeText;
using ui::terminal::InputDecoder;
namespace key = ui::key;

std::vector<int> Codes(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// Feeds the pieces one after the other, as separate reads, and collects the events.
// The escape delay counts as over whenever a paste is under way (a slow paste), and
// at the end.
std::vector<ui::Event> FeedPieces(const std::vector<std::string>& pieces) {
  InputDecoder decoder;
  std::vector<ui::Event> events;
  for (const std::string& piece : pieces) {
    decoder.Feed(piece);
    while (auto event = decoder.Next(decoder.InPaste())) events.push_back(*event);
  }
  while (auto event = decoder.Next(true)) events.push_back(*event);
  return events;
}

TEST(PasteDecoding, TheBracketedTextIsOneEventHoweverItArrives) {
  const std::string text = "line 1\r\nEsc \x1b[A and \x1b in it\r\n\xE2\x82\xAC";
  const std::string whole = "x\x1b[200~" + text + "\x1b[201~y";
  std::vector<std::vector<std::string>> splits = {{whole}};
  for (std::size_t cut = 1; cut < whole.size(); ++cut) splits.push_back({whole.substr(0, cut), whole.substr(cut)});
  splits.push_back({});
  for (char c : whole) splits.back().push_back(std::string(1, c));
  for (const auto& pieces : splits) {
    std::vector<ui::Event> events = FeedPieces(pieces);
    SCOPED_TRACE(pieces.front().size());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].code, 'x');
    EXPECT_EQ(events[1].code, key::kPaste);
    EXPECT_EQ(events[1].text, ui::PasteCodes(text, true));
    EXPECT_EQ(events[2].code, 'y');
  }
}

TEST(PasteDecoding, WaitsForTheEndWithoutTheEscapeDelay) {
  InputDecoder decoder;
  decoder.Feed("\x1b[200~abc\x1b[20");
  EXPECT_TRUE(decoder.InPaste());
  EXPECT_FALSE(decoder.Next(true).has_value()) << "no Esc key out of a paste";
  decoder.Feed("1~");
  EXPECT_FALSE(decoder.InPaste());
  auto event = decoder.Next(false);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->code, key::kPaste);
  EXPECT_EQ(event->text, Codes("abc"));
  EXPECT_FALSE(decoder.HasPendingBytes());
}

TEST(PasteDecoding, EmptyPasteAndAStrayEndMarker) {
  std::vector<ui::Event> events = InputDecoder::DecodeAll("\x1b[200~\x1b[201~\x1b[201~q");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, key::kPaste);
  EXPECT_TRUE(events[0].text.empty());
  EXPECT_EQ(events[1].code, 'q');
}

// The codes of the events that `later` gives once what `held` gave has been
// dropped, as the terminal reader drops what came while the terminal was too small;
// then the terminal falls silent.
std::vector<int> CodesAfterDropping(const std::pair<std::string, std::string>& bytes) {
  InputDecoder decoder;
  decoder.Feed(bytes.first);
  decoder.DropHeld();
  std::vector<int> codes;
  for (const ui::Event& event : DecodeInReads(bytes.second, 4096, std::move(decoder))) codes.push_back(event.code);
  return codes;
}

TEST(PasteDecoding, DroppedBytesNeverActAndAPasteUnderWayGoesWithThem) {
  using Held = std::pair<std::string, std::string>;
  const testing_support::NamedCase<Held, std::vector<int>> rows[] = {
      {"KeysAndASequence", {"x\x1b[By", "z"}, {'z'}},
      {"AnEscStillInItsDelay", {"x\x1b", "z"}, {'z'}},
      {"AWholePaste", {"\x1b[200~abc\x1b[201~", "z"}, {'z'}},
      {"APasteUnderWayIsNeverTyped", {"\x1b[200~abc", "def\x1b[201~z"}, {'z'}},
      {"APasteWithoutItsEndIsDroppedAtTheSilence", {"\x1b[200~abc", "dz"}, {}},
      {"TheNextPasteCounts", {"\x1b[200~a", "\x1b[201~\x1b[200~b\x1b[201~"}, {key::kPaste}},
      {"NothingHeld", {"", "\x1b[200~p\x1b[201~q"}, {key::kPaste, 'q'}},
  };
  testing_support::ExpectEachRow(rows, CodesAfterDropping);
}

TEST(PasteDecoding, OtherLocalesTakeBytesAsIso88591) {
  std::vector<ui::Event> events = InputDecoder::DecodeAll("\x1b[200~\xE9\x1b[201~", false);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, std::vector<int>{130});
}

}  // namespace

namespace {

TEST(PasteDecoding, AnUnfinishedPasteCanBeTakenAsItStands) {
  InputDecoder decoder;
  EXPECT_FALSE(decoder.TakeUnfinishedPaste().has_value());
  decoder.Feed("\x1b[200~half a past");
  auto paste = decoder.TakeUnfinishedPaste();
  ASSERT_TRUE(paste.has_value());
  EXPECT_EQ(paste->code, key::kPaste);
  EXPECT_EQ(paste->text, Codes("half a past"));
  EXPECT_FALSE(decoder.HasPendingBytes());
  decoder.Feed("x");
  EXPECT_EQ(decoder.Next(true)->code, 'x') << "typing goes on as keys";
}

}  // namespace

namespace {

// However long a paste is, it is one event: none of the keys inside it act, its
// first kKeptPaste bytes are its text, and typing after its end marker is keys.
TEST(PasteDecoding, ALongPasteIsOneEventKeptUpToItsLimit) {
  const std::size_t kept = InputDecoder::kKeptPaste;
  struct Case {
    const char* name;
    std::size_t size;
    std::size_t piece;
  } cases[] = {
      {"just below what is kept", kept - 1, 4096},   {"exactly what is kept", kept, 4096},
      {"1.2 MB in terminal reads", 1'200'000, 4096}, {"1.2 MB in odd reads", 1'200'000, 1000},
      {"8 MB in terminal reads", 8'000'000, 4096},   {"8 MB at once", 8'000'000, 8'000'100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = KeyLikeText(c.size);
    std::vector<ui::Event> events = DecodeInReads("\x1b[200~" + text + "\x1b[201~x\x1b[21~", c.piece);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].code, key::kPaste);
    EXPECT_EQ(events[0].text, ui::PasteCodes(std::string_view(text).substr(0, kept), true));
    EXPECT_EQ(events[1].code, 'x');
    EXPECT_EQ(events[2].code, key::kF10);
  }
}

// A long paste whose end marker never comes is taken as it stands once the
// terminal falls silent, with as much of it kept as of any paste; its tail, the
// start of an end marker included, is never decoded as keys.
TEST(PasteDecoding, ALongPasteWithoutItsEndIsStillOneEvent) {
  for (const std::string tail : {"", "\x1b", "\x1b[20", "\x1b[201"}) {
    SCOPED_TRACE(tail.size());
    const std::string text = KeyLikeText(1'200'000) + tail;
    std::vector<ui::Event> events = DecodeInReads("\x1b[200~" + text, 4096);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, key::kPaste);
    EXPECT_EQ(events[0].text.size(), ui::PasteCodes(text.substr(0, InputDecoder::kKeptPaste), true).size());
  }
}

// The limit is the decoder's setting; an end marker split between reads right at
// the limit still ends the paste.
TEST(PasteDecoding, TheKeptPartEndsAtTheLimitWhereverTheReadsSplit) {
  const std::string bytes = "\x1b[200~abcdefghij\x1b[201~z";
  for (std::size_t kept : {0u, 1u, 9u, 10u, 11u}) {
    for (std::size_t piece = 1; piece <= bytes.size(); ++piece) {
      SCOPED_TRACE(std::to_string(kept) + " kept, reads of " + std::to_string(piece));
      std::vector<ui::Event> events = DecodeInReads(bytes, piece, InputDecoder(true, kept));
      ASSERT_EQ(events.size(), 2u);
      EXPECT_EQ(events[0].text, Codes(std::string_view("abcdefghij").substr(0, kept)));
      EXPECT_EQ(events[1].code, 'z');
    }
  }
}

}  // namespace
