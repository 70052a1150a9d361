/*
 * Formats numbers, escapes text and picks axis steps for SVG plots.
 */
#include "SvgPlotText.h"

#include <cmath>
#include <cstdio>

namespace svg {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Escape(const std::string &text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
    case '<':
      escaped += "&lt;";
      break;
    case '>':
      escaped += "&gt;";
      break;
    case '&':
      escaped += "&amp;";
      break;
    case '"':
      escaped += "&quot;";
      break;
    default:
      escaped += c;
    }
  }
  return escaped;
}

// Both arguments must be above zero for the logarithm. A range of 1800 with 8 ticks wanted gives
// raw 225 and magnitude 100, so 1 and 2 are too small and the step is 500. A raw step of 700
// passes 5 and gives 1000.
double TickStep(double range, int wanted) {
  const double raw = range / wanted;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (raw <= factor * magnitude)
      return factor * magnitude;
  }
  return 10.0 * magnitude;
}

}  // namespace svg
