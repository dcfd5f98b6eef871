/*
 * Checks the SVG that BalanceReportSvg draws from a list of level accounts, and the file that
 * WriteBalanceReport saves from the same list. One hand-made account feeds the tests, which look
 * for fixed pieces of markup in the text, so a change to a class name or a title's wording shows
 * up here.
 */
#include "autoplay/BalanceReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Ends at 340 s after starting at 100 s, which gives the 240 s in the expected title; all marks
// and money points lie within that span. The purchase name holds markup characters on purpose, to
// exercise escaping.
LevelAccount PlayedLevel() {
  LevelAccount level;
  level.level = 2;
  level.startSeconds = 100.0;
  level.endSeconds = 340.0;
  level.won = true;
  level.waves = 3;
  level.moneyEarned = 900;
  level.moneySpent = 700;
  level.purchases = 2;
  level.money = {{100.0, 0}, {130.0, 400}, {150.0, 100}, {300.0, 800}};
  level.marks = {{110.0, LevelAccount::MarkKind::WaveStart, {}, 1},
                 {150.0, LevelAccount::MarkKind::Purchase, "zone <Cannon2> & \"more\"", 0},
                 {330.0, LevelAccount::MarkKind::Win, "won", 0}};
  level.unbought = {{"PanelZone", 600}};
  return level;
}

// Moves on by one character after a hit, so overlapping matches would count too.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(BalanceReport, DrawsOnePanelPerLevelWithItsMarksAndWhatStayedUnbought) {
  const std::string svg = BalanceReportSvg({PlayedLevel(), PlayedLevel()});
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_EQ(Count(svg, "<svg "), 1u);
  EXPECT_EQ(Count(svg, "</svg>"), 1u);
  EXPECT_EQ(Count(svg, "class=\"title\">Level 2: won in 240 s"), 2u);
  EXPECT_EQ(Count(svg, "<polyline class=\"money\""), 2u);
  EXPECT_EQ(Count(svg, "class=\"wave\"><title>wave 1</title>"), 2u);
  EXPECT_EQ(Count(svg, "class=\"purchase\""), 2u);
  EXPECT_EQ(Count(svg, "class=\"win\""), 2u);
  EXPECT_EQ(Count(svg, "PanelZone: 600"), 2u);
  // Names from the level data cannot break the document.
  EXPECT_EQ(Count(svg, "zone &lt;Cannon2&gt; &amp; &quot;more&quot;"), 2u);
  EXPECT_EQ(svg.find("<Cannon2>"), std::string::npos);
}

TEST(BalanceReport, SaysSoWhenNoLevelWasPlayed) {
  EXPECT_NE(BalanceReportSvg({}).find("No level was played"), std::string::npos);
}

TEST(BalanceReport, WritesTheFileOrSaysWhyNot) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "balance-report-test";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "report.svg").string();
  std::string error;
  ASSERT_TRUE(WriteBalanceReport(path, {PlayedLevel()}, error)) << error;
  std::ifstream file(path);
  std::stringstream written;
  written << file.rdbuf();
  EXPECT_EQ(written.str(), BalanceReportSvg({PlayedLevel()}));

  // The parent folder was never created, so opening the file fails; the error has to name the
  // path.
  EXPECT_FALSE(WriteBalanceReport((folder / "missing" / "report.svg").string(), {PlayedLevel()}, error));
  EXPECT_NE(error.find("missing/report.svg"), std::string::npos) << error;
  std::filesystem::remove_all(folder);
}

}  // namespace
