/*
 * Draws a made-up report as SVG text and searches that text for the curve, the unlock marks and
 * the escaped title; no image is rendered.
 */
#include "app/headless/MoneyPlot.h"

#include <string>

#include <gtest/gtest.h>

#include "app/headless/RunReport.h"

namespace {

// Resumes one character after each hit, so overlapping matches would count too. The part must not
// be empty.
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(MoneyPlot, DrawsTheTotalOverTimeWithEachUnlockMarkedAndNamed) {
    RunReport report;
    report.scene = "Level <1> & co";
    report.gameSeconds = 120.0;
    for (int second = 0; second <= 120; ++second) report.samples.push_back({static_cast<double>(second), second * 3, 0, 0, 0});
    report.totals.unlocks = {{"Table1", 40.0, "Spot Table1"}, {"PizzaMaker", 95.5, "Spot PizzaMaker"}};

    const std::string svg = MoneyPlotSvg(report);
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_EQ(Count(svg, "stroke-dasharray"), 2);
    EXPECT_NE(svg.find(">Table1<"), std::string::npos);
    EXPECT_NE(svg.find(">PizzaMaker<"), std::string::npos);
    EXPECT_NE(svg.find("Level &lt;1&gt; &amp; co"), std::string::npos);
    // One point per sample; the last at the right edge, 360 on a scale rounded up to 400.
    const auto points = svg.find("points=\"");
    ASSERT_NE(points, std::string::npos);
    // The 8 skips points=" itself, so the search finds the closing quote and not the opening one.
    // Each point is an x,y pair with one comma, hence 121 commas for seconds 0 to 120.
    const std::string list = svg.substr(points, svg.find('"', points + 8) - points);
    EXPECT_EQ(Count(list, ","), 121);
    EXPECT_NE(list.find("780.0,76.0"), std::string::npos) << list.substr(list.size() - 40);
}

}  // namespace
