/*
 * Builds an SVG chart as one string, appending its elements from back to front: background, title,
 * time grid, then a row for each spot. A single scale turns game seconds into horizontal positions
 * for the grid, the spreads, the medians and the targets, so they can be compared by eye. Later
 * elements cover earlier ones, so the append order is also the drawing order.
 */
#include "TunePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "SvgPlotText.h"

namespace {

using svg::Escape;
using svg::Number;
using svg::TickStep;

constexpr double Width = 800.0;
constexpr double Left = 170.0;
constexpr double Right = 30.0;
constexpr double Top = 50.0;
constexpr double RowHeight = 34.0;
constexpr double Bottom = 50.0;

// Shortest form of a tick's time: %g drops trailing zeros, so 90.0 gives "90" and 0.5 gives "0.5".
std::string Label(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::string TunePlotSvg(const std::vector<TunedSpot>& spots, double runSeconds) {
    // At least one second, because the scale below divides by it.
    const double seconds = std::max(runSeconds, 1.0);
    const double plotWidth = Width - Left - Right;
    // An empty list still gets the height of one row. Three spots give 50 + 3 * 34 + 50 = 202.
    const double height = Top + RowHeight * static_cast<double>(std::max<std::size_t>(spots.size(), 1)) + Bottom;
    // Past the run's end is drawn at its edge: "not within the run".
    auto x = [&](double t) { return Left + plotWidth * std::min(t, seconds) / seconds; };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(Width) + "\" height=\"" +
                      Number(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text x=\"" + Number(Left) + "\" y=\"24\" font-size=\"15\">Median unlock time: before (hollow), after "
           "(filled), target (red tick)</text>\n";
    const double axisY = Top + RowHeight * static_cast<double>(spots.size());
    // The loop below advances by this step, so it must be positive to end. The 1e-9 keeps the last
    // tick when repeated addition lands a hair past the end.
    const double step = TickStep(seconds, 8);
    for (double t = 0.0; t <= seconds + 1e-9; t += step) {
        svg += "<line x1=\"" + Number(x(t)) + "\" y1=\"" + Number(Top) + "\" x2=\"" + Number(x(t)) + "\" y2=\"" +
               Number(axisY) + "\" stroke=\"#e4e4e4\"/>\n";
        svg += "<text x=\"" + Number(x(t)) + "\" y=\"" + Number(axisY + 18) + "\" text-anchor=\"middle\">" +
               Label(t) + "</text>\n";
    }
    svg += "<text x=\"" + Number(Left + plotWidth / 2) + "\" y=\"" + Number(axisY + 38) +
           "\" text-anchor=\"middle\">game seconds</text>\n";
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const TunedSpot& spot = spots[i];
        // The row's middle: the first row spans 50 to 84, so its middle is 67, with "before" drawn
        // at 62 and "after" at 72.
        const double rowY = Top + RowHeight * (static_cast<double>(i) + 0.5);
        svg += "<text x=\"" + Number(Left - 10) + "\" y=\"" + Number(rowY + 4) + "\" text-anchor=\"end\">" +
               Escape(spot.spot) + "</text>\n";
        auto spread = [&](const TunedSpot::Spread& s, double dy, const char* colour) {
            // Without a run that reached the spot there are no times to span. When just some runs
            // reached it, an infinite slowest time stretches the line to the right edge.
            if (s.reached == 0) return;
            svg += "<line x1=\"" + Number(x(s.fastest)) + "\" y1=\"" + Number(rowY + dy) + "\" x2=\"" + Number(x(s.slowest)) +
                   "\" y2=\"" + Number(rowY + dy) + "\" stroke=\"" + colour + "\" stroke-width=\"2\"/>\n";
        };
        spread(spot.before, -5, "#9bb7d4");
        spread(spot.after, 5, "#2a6cb0");
        svg += "<line x1=\"" + Number(x(spot.target)) + "\" y1=\"" + Number(rowY - 12) + "\" x2=\"" + Number(x(spot.target)) +
               "\" y2=\"" + Number(rowY + 12) + "\" stroke=\"#d03030\" stroke-width=\"3\"/>\n";
        // Drawn even when no spread is: an infinite median puts the circle on the right edge.
        svg += "<circle cx=\"" + Number(x(spot.before.median)) + "\" cy=\"" + Number(rowY - 5) +
               "\" r=\"5\" fill=\"white\" stroke=\"#2a6cb0\" stroke-width=\"2\"/>\n";
        svg += "<circle cx=\"" + Number(x(spot.after.median)) + "\" cy=\"" + Number(rowY + 5) + "\" r=\"5\" fill=\"#2a6cb0\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}
