/*
 * Builds the SVG text in drawing order, so later elements lie over earlier ones: background,
 * title, money grid, time labels, axes, unlock lines and last the money curve. The lambdas x and y
 * map game seconds and money into the area inside the margins, and whatever is placed by data goes
 * through them.
 */
#include "MoneyPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "RunReport.h"
#include "SvgPlotText.h"

namespace {

using svg::Escape;
using svg::Number;
using svg::TickStep;

// Canvas and margins in SVG units; they leave a plot area of 710 by 360.
constexpr double Width = 800.0;
constexpr double Height = 450.0;
constexpr double Left = 70.0;
constexpr double Right = 20.0;
constexpr double Top = 40.0;
constexpr double Bottom = 50.0;

}  // namespace

std::string MoneyPlotSvg(const RunReport& report) {
    // At least one second, because x divides by it.
    const double seconds = std::max(report.gameSeconds, 1.0);
    // Starting at 1 keeps the money scale above zero for a run without samples or income.
    int highest = 1;
    for (const RunSample& sample : report.samples) highest = std::max(highest, sample.total);
    // Rounds up to a whole number of steps: with a step of 500, a highest total of 1730 gives 4
    // steps, so the axis ends at 2000.
    const double moneyTop = TickStep(highest, 5) * std::ceil(highest / TickStep(highest, 5));
    const double plotWidth = Width - Left - Right;
    const double plotHeight = Height - Top - Bottom;
    auto x = [&](double t) { return Left + plotWidth * t / seconds; };
    // SVG counts y downwards, so money is flipped: 0 lands at 400 and moneyTop at 40.
    auto y = [&](double money) { return Top + plotHeight * (1.0 - money / moneyTop); };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(Width) + "\" height=\"" +
                      Number(Height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fffaf2\"/>\n";
    svg += "<text x=\"" + Number(Left) + "\" y=\"24\" font-size=\"15\">" + Escape(report.scene) +
           ": money over game time (seed " + std::to_string(report.seed) + ")</text>\n";

    const double moneyStep = TickStep(moneyTop, 5);
    // The small slack keeps the top line when repeated adding lands a hair above moneyTop.
    for (double money = 0.0; money <= moneyTop + 1e-9; money += moneyStep) {
        svg += "<line x1=\"" + Number(Left) + "\" x2=\"" + Number(Width - Right) + "\" y1=\"" + Number(y(money)) +
               "\" y2=\"" + Number(y(money)) + "\" stroke=\"#e4dccf\"/>\n";
        svg += "<text x=\"" + Number(Left - 8) + "\" y=\"" + Number(y(money) + 4) + "\" text-anchor=\"end\">" +
               std::to_string(static_cast<long long>(money)) + "</text>\n";
    }
    const double timeStep = TickStep(seconds, 8);
    for (double t = 0.0; t <= seconds + 1e-9; t += timeStep) {
        svg += "<text x=\"" + Number(x(t)) + "\" y=\"" + Number(Height - Bottom + 18) + "\" text-anchor=\"middle\">" +
               std::to_string(static_cast<long long>(t)) + "</text>\n";
    }
    svg += "<text x=\"" + Number(Left + plotWidth / 2) + "\" y=\"" + Number(Height - 12) +
           "\" text-anchor=\"middle\">game seconds</text>\n";
    svg += "<line x1=\"" + Number(Left) + "\" x2=\"" + Number(Left) + "\" y1=\"" + Number(Top) + "\" y2=\"" +
           Number(Height - Bottom) + "\" stroke=\"#6b5a48\"/>\n";
    svg += "<line x1=\"" + Number(Left) + "\" x2=\"" + Number(Width - Right) + "\" y1=\"" + Number(Height - Bottom) +
           "\" y2=\"" + Number(Height - Bottom) + "\" stroke=\"#6b5a48\"/>\n";

    // The labels use six rows 14 apart, from 54 to 124; the seventh unlock starts at 54 again.
    for (std::size_t i = 0; i < report.totals.unlocks.size(); ++i) {
        const auto& unlock = report.totals.unlocks[i];
        // An unlock stamped after the end is drawn on the right edge, not outside the plot.
        const double at = x(std::min(unlock.gameSeconds, seconds));
        // Labels step down so that unlocks close together stay readable.
        const double labelY = Top + 14.0 + 14.0 * static_cast<double>(i % 6);
        svg += "<line x1=\"" + Number(at) + "\" x2=\"" + Number(at) + "\" y1=\"" + Number(Top) + "\" y2=\"" +
               Number(Height - Bottom) + "\" stroke=\"#c0392b\" stroke-dasharray=\"4 3\"/>\n";
        svg += "<text x=\"" + Number(at + 3) + "\" y=\"" + Number(labelY) + "\" fill=\"#c0392b\">" +
               Escape(unlock.rewardType) + "</text>\n";
    }

    // Points are joined in sample order; without samples the list stays empty and no curve shows.
    svg += "<polyline fill=\"none\" stroke=\"#2e7d32\" stroke-width=\"2\" points=\"";
    for (const RunSample& sample : report.samples) svg += Number(x(sample.gameSeconds)) + "," + Number(y(sample.total)) + " ";
    svg += "\"/>\n</svg>\n";
    return svg;
}
