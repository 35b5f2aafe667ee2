#include "quarnel/core/sampling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace sampling {

std::vector<double> linspace(double start, double stop, std::size_t n) {
    std::vector<double> values;
    if (n == 0) return values;
    values.reserve(n);
    if (n == 1) {
        values.push_back(start);
        return values;
    }
    // start + i * step, as in the usual definition, so that the table fractions
    // are the same numbers wherever they are formed; the last one is set exactly.
    const double step = (stop - start) / static_cast<double>(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) values.push_back(static_cast<double>(i) * step + start);
    values.push_back(stop);
    return values;
}

double interpolate(std::span<const double> xs, std::span<const double> ys, double x) {
    if (xs.empty()) throw std::invalid_argument("interpolate: no sample positions");
    if (ys.size() < xs.size()) throw std::out_of_range("interpolate: fewer values than positions");
    if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
    const std::size_t n = xs.size();
    if (x <= xs.front()) return ys.front();
    if (x >= xs[n - 1]) return ys[n - 1];
    // First position above x; its predecessor is at or below x.
    const auto upper = std::upper_bound(xs.begin(), xs.end(), x);
    const std::size_t j = static_cast<std::size_t>(upper - xs.begin());
    // Positions that are not ascending (or not numbers) must not lead to a
    // read before the first or past the last sample.
    if (j == 0) return ys.front();
    if (j >= n) return ys[n - 1];
    const std::size_t i = j - 1;
    if (x == xs[i]) return ys[i];
    const double x1 = xs[i], x2 = xs[j];
    const double y1 = ys[i], y2 = ys[j];
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

double max_value(std::span<const double> values) {
    if (values.empty()) throw std::invalid_argument("max_value: no values");
    double best = values.front();
    for (double v : values) {
        if (std::isnan(v)) return v;
        if (v > best) best = v;
    }
    return best;
}

double min_value(std::span<const double> values) {
    if (values.empty()) throw std::invalid_argument("min_value: no values");
    double best = values.front();
    for (double v : values) {
        if (std::isnan(v)) return v;
        if (v < best) best = v;
    }
    return best;
}

}  // namespace sampling
