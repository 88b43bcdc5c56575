#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "ui/keys.h"
#include "ui/terminal/input_decoder.h"
#include "ui/terminal/key_sequences.h"

namespace {

using ui::terminal::InputDecoder;
namespace key = ui::key;

std::vector<int> Codes(std::string_view bytes, bool utf8 = true) {
  std::vector<int> codes;
  for (const ui::Event& event : InputDecoder::DecodeAll(bytes, utf8)) codes.push_back(event.code);
  return codes;
}

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<int> codes;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, Decodes) { EXPECT_EQ(Codes(GetParam().bytes), GetParam().codes); }

// What xterm sends (cursor keys in both modes), what tmux sends from its key names,
// and what the Linux console and rxvt send.
INSTANTIATE_TEST_SUITE_P(
    Xterm, KeyTable,
    ::testing::Values(KeyCase{"Up", "\033[A", {key::kUp}}, KeyCase{"Down", "\033[B", {key::kDown}},
                      KeyCase{"Right", "\033[C", {key::kRight}}, KeyCase{"Left", "\033[D", {key::kLeft}},
                      KeyCase{"AppUp", "\033OA", {key::kUp}}, KeyCase{"AppDown", "\033OB", {key::kDown}},
                      KeyCase{"AppRight", "\033OC", {key::kRight}}, KeyCase{"AppLeft", "\033OD", {key::kLeft}},
                      KeyCase{"HomeSs3", "\033OH", {key::kHome}}, KeyCase{"EndSs3", "\033OF", {key::kEnd}},
                      KeyCase{"HomeCsi", "\033[H", {key::kHome}}, KeyCase{"EndCsi", "\033[F", {key::kEnd}},
                      KeyCase{"PgUp", "\033[5~", {key::kPgUp}}, KeyCase{"PgDn", "\033[6~", {key::kPgDn}},
                      KeyCase{"Ins", "\033[2~", {key::kIns}}, KeyCase{"Del", "\033[3~", {key::kDel}},
                      KeyCase{"F1", "\033OP", {key::kF1}}, KeyCase{"F2", "\033OQ", {key::kF2}},
                      KeyCase{"F3", "\033OR", {key::kF3}}, KeyCase{"F4", "\033OS", {key::kF4}},
                      KeyCase{"F5", "\033[15~", {key::kF5}}, KeyCase{"F6", "\033[17~", {key::kF6}},
                      KeyCase{"F7", "\033[18~", {key::kF7}}, KeyCase{"F8", "\033[19~", {key::kF8}},
                      KeyCase{"F9", "\033[20~", {key::kF9}}, KeyCase{"F10", "\033[21~", {key::kF10}},
                      KeyCase{"CtrlPgUp", "\033[5;5~", {key::kCtrlPgUp}},
                      KeyCase{"CtrlPgDn", "\033[6;5~", {key::kCtrlPgDn}},
                      KeyCase{"CtrlF5", "\033[15;5~", {key::kCtrlF5}}, KeyCase{"ShiftF1", "\033[1;2P", {256 + 0x54}},
                      KeyCase{"CtrlLeft", "\033[1;5D", {256 + 0x73}}, KeyCase{"ShiftUpIsUp", "\033[1;2A", {key::kUp}},
                      KeyCase{"AltF4", "\033[1;3S", {256 + 0x6B}}, KeyCase{"ShiftTab", "\033[Z", {key::kShiftTab}},
                      KeyCase{"AltD", "\033d", {key::kAltD}}, KeyCase{"AltShiftD", "\033D", {key::kAltD}},
                      KeyCase{"AltX", "\033x", {256 + 45}}, KeyCase{"KeypadEnter", "\033OM", {key::kEnter}},
                      KeyCase{"Esc", "\033", {key::kEsc}}, KeyCase{"EscEsc", "\033\033", {key::kEsc, key::kEsc}},
                      KeyCase{"EscThenDigit", "\0331", {key::kEsc, '1'}}, KeyCase{"FocusReportIgnored", "\033[I", {}},
                      KeyCase{"PasteIsOneEventNotKeys", "\033[200~a\033[201~", {key::kPaste}},
                      KeyCase{"SeveralInARow", "\033[B\033[Bx\033OA", {key::kDown, key::kDown, 'x', key::kUp}}),
    testing_support::CaseName());

INSTANTIATE_TEST_SUITE_P(
    LinuxConsoleRxvtTmux, KeyTable,
    ::testing::Values(KeyCase{"LinuxF1", "\033[[A", {key::kF1}}, KeyCase{"LinuxF2", "\033[[B", {key::kF2}},
                      KeyCase{"LinuxF3", "\033[[C", {key::kF3}}, KeyCase{"LinuxF4", "\033[[D", {key::kF4}},
                      KeyCase{"LinuxF5", "\033[[E", {key::kF5}}, KeyCase{"LinuxShiftTab", "\033\t", {key::kShiftTab}},
                      KeyCase{"TmuxHome", "\033[1~", {key::kHome}}, KeyCase{"TmuxEnd", "\033[4~", {key::kEnd}},
                      KeyCase{"RxvtHome", "\033[7~", {key::kHome}}, KeyCase{"RxvtEnd", "\033[8~", {key::kEnd}},
                      KeyCase{"RxvtF1", "\033[11~", {key::kF1}}, KeyCase{"RxvtF4", "\033[14~", {key::kF4}}),
    testing_support::CaseName());

INSTANTIATE_TEST_SUITE_P(
    ControlAndCharacters, KeyTable,
    ::testing::Values(KeyCase{"Enter", "\r", {key::kEnter}}, KeyCase{"Tab", "\t", {key::kTab}},
                      KeyCase{"BackspaceDel", "\x7f", {key::kBackspace}},
                      KeyCase{"BackspaceCtrlH", "\b", {key::kBackspace}}, KeyCase{"CtrlC", "\x03", {3}},
                      KeyCase{"CtrlZ", "\x1a", {26}}, KeyCase{"CtrlBackslash", "\x1c", {28}},
                      KeyCase{"NulIgnored", std::string("\0a", 2), {'a'}}, KeyCase{"Letters", "eE", {'e', 'E'}},
                      KeyCase{"EAcute", "\xc3\xa9", {130}}, KeyCase{"LightShade", "\xe2\x96\x91", {176}},
                      KeyCase{"SharpS", "\xc3\x9f", {225}}, KeyCase{"GreekBeta", "\xce\xb2", {225}},
                      KeyCase{"NonBreakingSpace", "\xc2\xa0", {255}}, KeyCase{"Euro", "\xe2\x82\xac", {key::kForeign}},
                      KeyCase{"Emoji", "\xf0\x9f\x98\x80", {key::kForeign}},
                      KeyCase{"PictureGlyphNeverActsAsEnter", "\xe2\x99\xaa", {key::kForeign}},
                      KeyCase{"LeftArrowGlyphNeverActsAsEsc", "\xe2\x86\x90", {key::kForeign}},
                      KeyCase{"InvalidByte",
                              "\xff"
                              "a",
                              {key::kForeign, 'a'}},
                      KeyCase{"Overlong", "\xc0\xaf", {key::kForeign, key::kForeign}},
                      KeyCase{"TruncatedAtEnd", "\xc3", {key::kForeign}},
                      KeyCase{"BrokenSequence",
                              "\xc3"
                              "a",
                              {key::kForeign, 'a'}},
                      KeyCase{"BrokenAfterTwoBytes",
                              "\xe2\x82"
                              "a",
                              {key::kForeign, 'a'}},
                      KeyCase{"StrayContinuationBytes", "\x80\xbf", {key::kForeign, key::kForeign}},
                      KeyCase{"OverlongThreeBytesAreOneCharacter", "\xe0\x80\xaf", {key::kForeign}},
                      KeyCase{"SurrogateIsOneCharacter",
                              "\xed\xa0\x80"
                              "a",
                              {key::kForeign, 'a'}},
                      KeyCase{"AboveLastCodePointIsOneCharacter", "\xf4\x90\x80\x80", {key::kForeign}},
                      KeyCase{"FourByteTruncatedAtEnd", "\xf0\x9f\x98", {key::kForeign}}),
    testing_support::CaseName());

TEST(KeyDecodingTest, LatinOneBytesOutsideUtf8Locales) {
  EXPECT_EQ(Codes("\xe9\xdf", false), (std::vector<int>{130, 225}));
  EXPECT_EQ(Codes("\xa4", false), (std::vector<int>{key::kForeign}));
}

TEST(KeyDecodingTest, LoneEscWaitsForTheEscapeDelay) {
  InputDecoder decoder;
  decoder.Feed("\033");
  EXPECT_FALSE(decoder.Next(false).has_value());
  std::optional<ui::Event> event = decoder.Next(true);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->code, key::kEsc);
  EXPECT_FALSE(decoder.HasPendingBytes());
}

TEST(KeyDecodingTest, SequencesSplitAcrossReadsAreJoined) {
  const std::vector<std::string> pieces_of[] = {
      {"\033", "[", "5;", "5", "~"}, {"\033[", "[", "A"}, {"\xe2", "\x96", "\x91"}, {"\033O", "P"}};
  const int expected[] = {key::kCtrlPgUp, key::kF1, 176, key::kF1};
  for (int i = 0; i < 4; ++i) {
    InputDecoder decoder;
    std::optional<ui::Event> event;
    for (const std::string& piece : pieces_of[i]) {
      EXPECT_FALSE(event.has_value());
      decoder.Feed(piece);
      event = decoder.Next(false);
    }
    ASSERT_TRUE(event.has_value()) << i;
    EXPECT_EQ(event->code, expected[i]);
  }
}

// A sequence waits for its bytes only while they may still make a character; a byte
// that continues nothing ends it at once, and a complete sequence is judged whole.
TEST(KeyDecodingTest, MalformedUtf8IsDecidedWhenItsBytesShowIt) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"broken by ASCII", {"\xe2", "\x82", "a"}, {key::kForeign, 'a'}},
      {"broken by a new lead byte", {"\xe2", "\xc3\xa9"}, {key::kForeign, 130}},
      {"overlong", {"\xe0", "\x80", "\xaf"}, {key::kForeign}},
      {"surrogate", {"\xed\xa0", "\x80"}, {key::kForeign}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputDecoder decoder;
    std::vector<int> codes;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      EXPECT_TRUE(codes.empty()) << "decided before piece " << i;
      decoder.Feed(c.pieces[i]);
      while (auto event = decoder.Next(false)) codes.push_back(event->code);
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_FALSE(decoder.HasPendingBytes());
  }
}

TEST(KeyDecodingTest, UnfinishedSequenceAfterTheDelayIsEscThenItsCharacters) {
  EXPECT_EQ(Codes("\033["), (std::vector<int>{key::kEsc, '['}));
  EXPECT_EQ(Codes("\033O"), (std::vector<int>{key::AltLetter('o')}));
}

TEST(KeyDecodingTest, DeclaredSequenceWinsAndWaitsForItsEnd) {
  InputDecoder decoder;
  decoder.AddSequence("\033Ox", key::kF10);
  decoder.AddSequence("x", key::kF9);  // single bytes are never redefined
  decoder.Feed("\033O");
  EXPECT_FALSE(decoder.Next(false).has_value());
  decoder.Feed("xx");
  EXPECT_EQ(decoder.Next(false)->code, key::kF10);
  EXPECT_EQ(decoder.Next(false)->code, 'x');
}

// Every key sequence the terminfo entries of these terminal types declare decodes
// to its key, with the entry's sequences added as the backend adds them, and also
// without them for the types the decoder knows by itself.
struct TerminfoCase {
  const char* term;
  bool known_without_terminfo;
};

void PrintTo(const TerminfoCase& c, std::ostream* os) { *os << c.term; }

class TerminfoKeys : public ::testing::TestWithParam<TerminfoCase> {};

TEST_P(TerminfoKeys, EveryDeclaredKeyDecodes) {
  int fd = open("/dev/null", O_WRONLY);
  int status = 0;
  ASSERT_EQ(setupterm(GetParam().term, fd, &status), OK) << GetParam().term;
  InputDecoder with_terminfo;
  std::vector<std::pair<std::string, int>> declared;
  for (const auto& k : ui::terminal::TerminfoKeys()) {
    char* seq = tigetstr(const_cast<char*>(k.name));
    if (seq == nullptr || seq == reinterpret_cast<char*>(-1)) continue;
    with_terminfo.AddSequence(seq, k.code);
    declared.emplace_back(seq, k.code);
  }
  del_curterm(cur_term);
  close(fd);
  ASSERT_GE(declared.size(), 12u);
  for (const auto& [bytes, code] : declared) {
    if (bytes.size() < 2 || bytes[0] != '\033') continue;
    with_terminfo.Feed(bytes);
    std::optional<ui::Event> event = with_terminfo.Next(true);
    ASSERT_TRUE(event.has_value()) << bytes.substr(1);
    EXPECT_EQ(event->code, code) << GetParam().term << " " << bytes.substr(1);
    if (GetParam().known_without_terminfo) {
      EXPECT_EQ(Codes(bytes), std::vector<int>{code}) << bytes.substr(1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, TerminfoKeys,
                         ::testing::Values(TerminfoCase{"xterm-256color", true}, TerminfoCase{"linux", true},
                                           TerminfoCase{"tmux-256color", true}, TerminfoCase{"screen-256color", true},
                                           TerminfoCase{"rxvt-unicode", false}, TerminfoCase{"vt220", false},
                                           TerminfoCase{"vt100", false}),
                         [](const auto& param) {
                           std::string name = param.param.term;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
