#include "screen_svg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_table.h"

namespace {

using testing_support::ParseCapture;

std::string Svg(const std::string& capture, int width, std::string* error = nullptr) {
  std::string message;
  std::string svg = screens::ScreenSvg(ParseCapture(capture, width), "a screen", message);
  if (error) *error = message;
  return svg;
}

bool Has(const std::string& svg, const std::string& part) { return svg.find(part) != std::string::npos; }

TEST(ScreenSvg, TerminalColoursAreThePcPalette) {
  // The terminal shows DOS colour n as ANSI colour n with red and blue swapped.
  const testing_support::TestCase<int, std::string> cases[] = {
      {0, "#000000"},  {4, "#0000AA"},  {2, "#00AA00"},  {6, "#00AAAA"},  {1, "#AA0000"},  {5, "#AA00AA"},
      {3, "#AA5500"},  {7, "#AAAAAA"},  {8, "#555555"},  {12, "#5555FF"}, {11, "#FFFF55"}, {9, "#FF5555"},
      {15, "#FFFFFF"}, {14, "#55FFFF"}, {13, "#FF55FF"}, {10, "#55FF55"},
  };
  testing_support::ExpectEachRow(cases, screens::PaletteColour);
}

TEST(ScreenSvg, CellsAreDrawnInTheirColours) {
  // Row 1: white on blue with a yellow word; row 2: the terminal's default colours.
  std::string svg = Svg("\033[97;44mab \033[93mc<d\n\033[0mxy", 6);
  // The background runs of one colour, 9 x 16 pixels a cell.
  EXPECT_TRUE(Has(svg, "<rect x=\"0\" y=\"0\" width=\"54\" height=\"16\" fill=\"#0000AA\"/>")) << svg;
  EXPECT_TRUE(Has(svg, "<rect x=\"0\" y=\"16\" width=\"54\" height=\"16\" fill=\"#000000\"/>")) << svg;
  // Words of one colour, each as wide as its cells, markup characters escaped.
  EXPECT_TRUE(Has(svg, "<text x=\"0\" y=\"12\" fill=\"#FFFFFF\" textLength=\"18\"")) << svg;
  EXPECT_TRUE(Has(svg, ">ab</text>")) << svg;
  EXPECT_TRUE(Has(svg, "<text x=\"27\" y=\"12\" fill=\"#FFFF55\" textLength=\"27\"")) << svg;
  EXPECT_TRUE(Has(svg, ">c&lt;d</text>")) << svg;
  EXPECT_TRUE(Has(svg, "<text x=\"0\" y=\"28\" fill=\"#AAAAAA\"")) << svg;
  EXPECT_TRUE(Has(svg, "width=\"54\" height=\"32\" viewBox=\"0 0 54 32\"")) << svg;
  EXPECT_TRUE(Has(svg, "<title>a screen</title>")) << svg;
}

TEST(ScreenSvg, LinesAreTheVgaGlyphsAndJoin) {
  // A double-line top edge: the two lines of ╔═╗ run on unbroken from the corner's
  // vertical to the other's, since the VGA repeats column 8 in column 9 for
  // 0xC0-0xDF (╔ and ═) but not for ╗.
  std::string svg = Svg("\033[97;44m\u2554\u2550\u2557", 3);
  for (const char* run : {
           "M2 5h7v1h-7z",              // ╔: the upper line from the outer vertical on
           "M2 6h2v1h-2z",              // ╔: the outer vertical, from the upper line down
           "M2 7h2v1h-2zM5 7h4v1h-4z",  // ╔: the lower line from the inner vertical on
           "M2 8h2v8h-2zM5 8h2v8h-2z",  // ╔: both verticals down to the cell's edge
           "M9 5h9v1h-9z",              // ═: both lines across the whole cell
           "M9 7h9v1h-9z",
           "M18 5h7v1h-7z",               // ╗: the upper line up to the outer vertical
           "M23 6h2v1h-2z",               // ╗: the outer vertical, from the upper line down
           "M18 7h4v1h-4zM23 7h2v1h-2z",  // ╗: the lower line up to the inner vertical
           "M20 8h2v8h-2zM23 8h2v8h-2z",
       })
    EXPECT_TRUE(Has(svg, run)) << run << "\n" << svg;
  EXPECT_FALSE(Has(svg, "<text")) << "no line is left to a font";
}

TEST(ScreenSvg, ShadesArePatternsOfTheirTwoColours) {
  // ▓ in white on black (the desktop), ░ in white on blue: one pattern each, the
  // cells as runs filled with it.
  std::string svg = Svg("\033[97;40m\u2593\u2593\033[97;44m\u2591", 3);
  EXPECT_TRUE(Has(svg,
                  "<pattern id=\"s178-15-0\" width=\"9\" height=\"2\" patternUnits=\"userSpaceOnUse\">"
                  "<rect width=\"9\" height=\"2\" fill=\"#000000\"/><path fill=\"#FFFFFF\" "
                  "d=\"M0 0h2v1h-2zM3 0h3v1h-3zM7 0h1v1h-1zM1 1h3v1h-3zM5 1h3v1h-3z\"/></pattern>"))
      << svg;
  EXPECT_TRUE(Has(svg, "<pattern id=\"s176-15-1\"")) << svg;
  EXPECT_TRUE(Has(svg, "<rect x=\"0\" y=\"0\" width=\"18\" height=\"16\" fill=\"url(#s178-15-0)\"/>")) << svg;
  EXPECT_TRUE(Has(svg, "<rect x=\"18\" y=\"0\" width=\"9\" height=\"16\" fill=\"url(#s176-15-1)\"/>")) << svg;
}

TEST(ScreenSvg, AColourOutsideTheSixteenIsAnError) {
  std::string error;
  EXPECT_EQ(Svg("\033[38;5;200mx", 1, &error), "");
  EXPECT_EQ(error, "colour 200 is not one of the 16 colours");
}

}  // namespace
