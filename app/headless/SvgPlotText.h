#pragma once
#include <string>

// What the SVG plots of headless runs share: their numbers, their escaped texts and the
// spacing of their axis ticks.
namespace svg {

/// `value` with one decimal, as SVG coordinates take it.
std::string Number(double value);
/// `text` safe inside an SVG element or attribute.
std::string Escape(const std::string& text);
/// A round step giving about `wanted` ticks over `range`: 1, 2 or 5 times a power of ten.
double TickStep(double range, int wanted);

}  // namespace svg
