#pragma once
// Small numeric helpers over sampled curves (std::vector<double>): evenly
// spaced samples, piecewise-linear interpolation and extrema.
#include <cstddef>
#include <span>
#include <vector>

namespace sampling {

// n evenly spaced values from start to stop inclusive; the last is exactly stop.
std::vector<double> linspace(double start, double stop, std::size_t n);
// Piecewise-linear interpolation of (xs, ys) at x, xs ascending. Outside the
// sample range the end values are returned. Requires ys.size() >= xs.size() >= 1.
double interpolate(std::span<const double> xs, std::span<const double> ys, double x);
double max_value(std::span<const double> values);   // requires a non-empty span
double min_value(std::span<const double> values);   // requires a non-empty span

}  // namespace sampling
