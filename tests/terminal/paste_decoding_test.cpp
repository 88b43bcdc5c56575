#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/keys.h"
#include "ui/paste.h"
#include "ui/terminal/input_decoder.h"

namespace {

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
