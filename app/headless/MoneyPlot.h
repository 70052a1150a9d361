#pragma once
#include <string>

struct RunReport;

/// Draws a run's money total over game time as an SVG picture, with a dashed line and
/// the reward type at each unlock. Returns the document.
std::string MoneyPlotSvg(const RunReport& report);
