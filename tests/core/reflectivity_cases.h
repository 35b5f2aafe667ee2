#pragma once
// The validation cases in tests/data/reflectivity and the comparison of
// reflectivities: relative where R is large enough, absolute where it is tiny.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quarnel/core/layer_stack.h"

struct ValidationCase {
    std::string name;
    std::string layers_text;
    std::vector<double> q, r;
};

inline std::string reflectivity_data_path(const std::string& file) {
    return std::string(QUARNEL_TEST_DATA_DIR) + "/reflectivity/" + file;
}

inline ValidationCase validation_case(const std::string& name) {
    ValidationCase c{name, {}, {}, {}};
    std::ifstream layers(reflectivity_data_path(name + ".layers"));
    std::stringstream text;
    text << layers.rdbuf();
    c.layers_text = text.str();
    std::ifstream data(reflectivity_data_path(name + ".dat"));
    double q = 0.0, r = 0.0;
    while (data >> q >> r) {
        c.q.push_back(q);
        c.r.push_back(r);
    }
    return c;
}

inline const char* const kValidationCases[] = {"test0", "test2", "test6"};

// Every point within `relative` of the reference, or within `absolute` where
// that is larger (R of 1e-10 and below).
inline ::testing::AssertionResult curves_agree(const std::vector<double>& q, const std::vector<double>& actual,
                                               const std::vector<double>& expected, double relative,
                                               double absolute = 1e-12) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " values for " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const double error = std::abs(actual[i] - expected[i]);
        if (!(error <= relative * std::abs(expected[i]) || error <= absolute))
            return ::testing::AssertionFailure()
                   << "at Q = " << q[i] << ": " << actual[i] << " against " << expected[i] << " (relative error "
                   << error / std::abs(expected[i]) << ")";
    }
    return ::testing::AssertionSuccess();
}
