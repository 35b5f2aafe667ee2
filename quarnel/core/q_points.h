#pragma once
// The Q values of a reflectivity curve as a file gives them: the measured
// points of a data file, so that a computed curve lies on them.
//
// Columns separated by white space, '#' starts a comment, blank lines are
// skipped; the first column is Q (Å^-1, above 0); where a line has a fourth
// column, it is the resolution dQ of that point (1σ, Å^-1, 0 or more), on
// every line or on none (the usual Q R dR dQ of a reduced data file).
#include <string_view>
#include <vector>

namespace reflectivity {

// The most Q values a file may hold.
inline constexpr std::size_t kMaxQValues = 1000000;

struct QPoints {
    std::vector<double> q;
    std::vector<double> dq;     // empty, or 1σ per point
};

// The Q values (and dQ) of a file's text, in file order; empty for a text
// without any. Throws physics::InputError "Line N: …" for a Q that is not a
// finite number above 0, a dQ that is not a finite number of 0 or more, a dQ
// column on some lines but not all, and more than kMaxQValues values.
QPoints read_q_points(std::string_view text);

}  // namespace reflectivity
