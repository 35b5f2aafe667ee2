// Spin-up and spin-down contrasts of element pairs and of a custom pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "hand_calc.h"
#include "quarnel/core/presets.h"
#include "quarnel/core/spin.h"

namespace {

// Checks the spin contrasts of element pairs, and of one freely chosen pair, against counts, hand
// calculations and ordering rules. build_spin_pair_data fills parallel arrays with one entry per
// pair that the filter keeps, so an index found through labels is valid in the contrasts, the
// asymmetry and the magnetic flags too; ranked_indices holds such indices in order of asymmetry.
// The counts gathered here give the expected number of pairs for each filter. Most pair tests use
// the real element table, so a change to that data can change what they expect.
struct ElementCounts {
    std::size_t with_sld = 0;   // n
    std::size_t magnetic = 0;   // k, among those with an SLD
};

// An element without an SLD is skipped before the magnetic test, because it forms no pairs; the
// magnetic count is therefore always part of with_sld.
ElementCounts count(std::span<const elements::Element* const> list) {
    ElementCounts c;
    for (const elements::Element* e : list) {
        if (!e->sld_available()) continue;
        ++c.with_sld;
        if (physics::MAGNETIC_MOMENTS.contains(e->symbol)) ++c.magnetic;
    }
    return c;
}

// Returns labels.size() for a missing label, so callers must check the result before indexing with
// it. The order within a label matters: "Fe/Co" is found where "Co/Fe" is not.
std::size_t index_of(const spin::SpinPairData& d, const std::string& label) {
    const auto it = std::find(d.labels.begin(), d.labels.end(), label);
    return it == d.labels.end() ? d.labels.size() : static_cast<std::size_t>(it - d.labels.begin());
}

}  // namespace

TEST(SpinPairData, PairCountsPerFilterOverTheElementTable) {
    const auto list = elements::neutron_elements();
    const ElementCounts c = count(list);
    EXPECT_EQ(c.with_sld, 90u);   // the current element data
    EXPECT_EQ(c.magnetic, 8u);
    const std::size_t n = c.with_sld, k = c.magnetic;

    struct Case {
        const char* filter;
        std::size_t pairs;
    };
    // With n = 90 and k = 8, "all" gives 90 * 89 / 2 = 4005 pairs and a single element gives 89.
    // "magnetic" gives 8 * 82 pairs with one magnetic partner plus 8 * 7 / 2 with two, 684 in all.
    // An unknown filter keeps every pair.
    const Case cases[] = {
        {"all", n * (n - 1) / 2},
        {"unknown filter", n * (n - 1) / 2},
        {"fe", n * (n - 1) / 2},   // case counts: not the iron filter
        {"Fe", n - 1},
        {"Co", n - 1},
        {"Ni", n - 1},
        {"magnetic", k * (n - k) + k * (k - 1) / 2},
    };
    for (const Case& cs : cases) {
        const spin::SpinPairData d = spin::build_spin_pair_data(list, cs.filter);
        EXPECT_EQ(d.delta_up.size(), cs.pairs) << cs.filter;
        EXPECT_EQ(d.delta_down.size(), cs.pairs) << cs.filter;
        EXPECT_EQ(d.labels.size(), cs.pairs) << cs.filter;
        EXPECT_EQ(d.has_magnetic.size(), cs.pairs) << cs.filter;
        EXPECT_EQ(d.asymmetry.size(), cs.pairs) << cs.filter;
        EXPECT_EQ(d.ranked_indices.size(), cs.pairs) << cs.filter;
    }

    const spin::SpinPairData magnetic = spin::build_spin_pair_data(list, "magnetic");
    EXPECT_TRUE(std::all_of(magnetic.has_magnetic.begin(), magnetic.has_magnetic.end(), [](bool b) { return b; }));

    const spin::SpinPairData iron = spin::build_spin_pair_data(list, "Fe");
    // Labels follow table order, so iron comes second after chromium but first before cobalt.
    EXPECT_LT(index_of(iron, "Cr/Fe"), iron.labels.size());
    EXPECT_LT(index_of(iron, "Fe/Co"), iron.labels.size());
    EXPECT_EQ(index_of(iron, "Co/Fe"), iron.labels.size());
    for (const std::string& label : iron.labels) EXPECT_NE(label.find("Fe"), std::string::npos) << label;
}

TEST(SpinPairData, IronSiliconContrastsByHand) {
    const spin::SpinPairData d = spin::build_spin_pair_data(elements::neutron_elements(), "all");
    const std::size_t i = index_of(d, "Si/Fe");   // silicon comes first in the table
    ASSERT_LT(i, d.labels.size());

    const elements::Element& fe = hand::element("Fe");
    const elements::Element& si = hand::element("Si");
    const double nuc_fe = hand::nuclear_sld("Fe", *fe.density);
    // The moment is written out here, so the test also pins the value that the pair data uses for
    // iron.
    const double mag_fe = hand::magnetic_sld("Fe", *fe.density, 2.22);
    const double nuc_si = hand::nuclear_sld("Si", *si.density);
    EXPECT_NEAR(d.delta_up[i], std::abs(nuc_si - (nuc_fe + mag_fe)), 1e-9);
    EXPECT_NEAR(d.delta_down[i], std::abs(nuc_si - (nuc_fe - mag_fe)), 1e-9);
    // The asymmetry is the size of the difference between the two contrasts, which equals twice
    // the smaller of the nuclear difference and the magnetic SLD. With 6 and 5 the contrasts are
    // 11 and 1, and 10 = 2 * 5; with 2 and 5 they are 7 and 3, and 4 = 2 * 2.
    EXPECT_NEAR(d.asymmetry[i], 2.0 * std::min(std::abs(nuc_fe - nuc_si), mag_fe), 1e-9);
    EXPECT_TRUE(d.has_magnetic[i]);

    const std::size_t plain = index_of(d, "Si/Ti");
    ASSERT_LT(plain, d.labels.size());
    // Without a magnetic partner both contrasts are the same calculation, so exact equality is
    // expected.
    EXPECT_EQ(d.delta_up[plain], d.delta_down[plain]);
    EXPECT_EQ(d.asymmetry[plain], 0.0);
    EXPECT_FALSE(d.has_magnetic[plain]);
}

TEST(SpinPairData, RankingIsAStableDescendingPermutation) {
    const spin::SpinPairData d = spin::build_spin_pair_data(elements::neutron_elements(), "all");
    const auto& r = d.ranked_indices;
    // As many distinct indices as there are pairs, the largest being that number less one, can
    // only be the full range from 0.
    std::set<std::size_t> distinct(r.begin(), r.end());
    ASSERT_EQ(distinct.size(), d.asymmetry.size());
    EXPECT_EQ(*distinct.rbegin(), d.asymmetry.size() - 1);
    for (std::size_t p = 1; p < r.size(); ++p) {
        const double before = d.asymmetry[r[p - 1]], after = d.asymmetry[r[p]];
        ASSERT_GE(before, after) << p;
        if (before == after) {
            ASSERT_LT(r[p - 1], r[p]) << "ties keep pair order at rank " << p;
        }
    }
    EXPECT_EQ(d.asymmetry[r.back()], 0.0);   // the many neutral pairs come last
    EXPECT_GT(d.asymmetry[r.front()], 0.0);
}

TEST(SpinPairData, SkipsElementsWithoutSldAndHandlesEmptyInput) {
    const spin::SpinPairData empty = spin::build_spin_pair_data({}, "all");
    EXPECT_TRUE(empty.delta_up.empty() && empty.labels.empty() && empty.ranked_indices.empty());

    std::vector<const elements::Element*> list{&hand::element("Si"), &hand::element("Ti")};
    for (const elements::Element& e : elements::element_table())
        if (e.number > 0 && !e.sld_available()) {
            // The extra element goes between Si and Ti, so skipping it must not disturb the
            // pairing of its neighbours. The stored pointer refers to the entry in the element
            // table, not to a copy.
            list.insert(list.begin() + 1, &e);
            break;
        }
    // Without the inserted element the checks below would say nothing about skipping.
    ASSERT_EQ(list.size(), 3u) << "the element table has no element without an SLD";
    const spin::SpinPairData d = spin::build_spin_pair_data(list, "all");
    EXPECT_EQ(d.labels, std::vector<std::string>{"Si/Ti"});

    const spin::SpinPairData none = spin::build_spin_pair_data(list, "Ni");   // keeps no pair
    EXPECT_TRUE(none.delta_up.empty() && none.asymmetry.empty() && none.ranked_indices.empty());
}

TEST(CustomMarker, IronAgainstSiliconByHand) {
    const double nuc_fe = hand::nuclear_sld("Fe", 7.87), mag_fe = hand::magnetic_sld("Fe", 7.87, 2.22);
    const double nuc_si = hand::nuclear_sld("Si", 2.33);
    // Formulas, densities and moments are all given by the caller here, so the expected values use
    // the same literals and not the element table.
    const spin::CustomMarker m = spin::compute_custom_marker(
        {.a_formula = "Fe", .a_density = 7.87, .a_moment = 2.22, .b_formula = "Si", .b_density = 2.33, .b_moment = 0.0});
    EXPECT_EQ(m.label, "Fe / Si");
    EXPECT_NEAR(m.delta_up, std::abs(nuc_fe + mag_fe - nuc_si), 1e-9);
    EXPECT_NEAR(m.delta_down, std::abs(nuc_fe - mag_fe - nuc_si), 1e-9);
    EXPECT_NEAR(m.signed_asymmetry, m.delta_up - m.delta_down, 1e-15);
    // This is the distance of the point (delta_up, delta_down) from the line where both are equal:
    // contrasts of 11 and 1 give 10 / sqrt(2), about 7.07.
    EXPECT_NEAR(m.distance_diag, std::abs(m.signed_asymmetry) / std::sqrt(2.0), 1e-15);
    EXPECT_EQ(m.tendency, "spin-up selective tendency");
}

TEST(CustomMarker, Tendencies) {
    struct Case {
        spin::CustomMarkerParams params;
        const char* tendency;
        const char* label;
    };
    // A negative moment swaps up and down, and equal sides cancel although both are magnetic.
    // Exchanging the two sides does not change the tendency, since the contrasts are absolute
    // values. Cobalt's nuclear SLD lies below iron's, so its positive moment brings spin-up closer
    // to iron and leaves spin-down with the larger contrast.
    const Case cases[] = {
        {{"Fe", 7.87, -2.22, "Si", 2.33, 0.0}, "spin-down selective tendency", "Fe / Si"},
        {{"Fe2O3", 5.24, 4.4, "Fe2O3", 5.24, 4.4}, "spin-neutral (on diagonal)", "Fe2O3 / Fe2O3"},
        {{"Fe", 7.87, 0.0, "Si", 2.33, 0.0}, "spin-neutral (on diagonal)", "Fe / Si"},
        {{"Si", 2.33, 0.0, "Fe", 7.87, 2.22}, "spin-up selective tendency", "Si / Fe"},
        {{"Co", 8.9, 1.72, "Fe", 7.87, 0.0}, "spin-down selective tendency", "Co / Fe"},
    };
    for (const Case& c : cases) {
        const spin::CustomMarker m = spin::compute_custom_marker(c.params);
        EXPECT_EQ(m.tendency, c.tendency) << c.label;
        EXPECT_EQ(m.label, c.label);
        if (std::string(c.tendency).starts_with("spin-neutral")) {
            EXPECT_NEAR(m.signed_asymmetry, 0.0, 1e-12) << c.label;
            EXPECT_NEAR(m.distance_diag, 0.0, 1e-12) << c.label;
        }
    }
    // Picks the Fe2O3 pair by its position in the table above, so the order of the cases matters.
    // Identical sides must cancel to exactly zero, not just within the tolerance.
    const spin::CustomMarker same = spin::compute_custom_marker(cases[1].params);
    EXPECT_EQ(same.delta_up, 0.0);
    EXPECT_EQ(same.delta_down, 0.0);
}

TEST(CustomMarker, FormulaErrorsPassThrough) {
    // One call has a syntax error in the second formula, the other an unknown element in the
    // first, so both sides are covered.
    EXPECT_THROW(spin::compute_custom_marker({"Fe", 7.87, 2.22, "Si((", 2.33, 0.0}), elements::FormulaError);
    EXPECT_THROW(spin::compute_custom_marker({"Xy", 7.87, 2.22, "Si", 2.33, 0.0}), elements::FormulaError);
}
