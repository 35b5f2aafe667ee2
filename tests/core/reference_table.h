#pragma once
// The reference tables in tests/data, written by the scripts in tools/ from
// the periodictable and xraylib packages: one row a line, fields separated by
// tabs, blank lines and "#" comment lines skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::vector<std::string>> reference_rows(const std::string& file_name) {
    std::ifstream in(std::string(QUARNEL_TEST_DATA_DIR) + "/" + file_name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream items(line);
        std::string field;
        while (std::getline(items, field, '\t')) fields.push_back(field);
        rows.push_back(std::move(fields));
    }
    return rows;
}

// Agreement with a reference value to a relative tolerance (1e-9 by default).
inline ::testing::AssertionResult agrees(double actual, double expected, double relative = 1e-9) {
    if (std::abs(actual - expected) <= relative * std::abs(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual " << actual << " expected " << expected << " (relative error "
                                         << std::abs(actual - expected) / std::abs(expected) << ")";
}
