// Bilayer contrast and the element-pair contrast table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hand_calc.h"
#include "quarnel/core/bilayer.h"
#include "quarnel/core/presets.h"

using bilayer::BilayerResult;

namespace {

// Tests copy this set and change single fields. IronOnSiliconByHand repeats its densities and
// moment as literals, so a new number here has to be entered there too.
const bilayer::BilayerParams kFeSi{
    .layer1_formula = "Fe", .layer1_density = 7.87, .layer1_moment = 2.22, .layer2_formula = "Si", .layer2_density = 2.33};

// The match is exact, so "Fe/Co" and "Co/Fe" are different keys. The pointer refers into the
// caller's vector and is valid only while that vector lives unchanged; null means no such pair.
const bilayer::ElementPairRow* find_row(const std::vector<bilayer::ElementPairRow>& rows, const std::string& pair) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.pair == pair; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace

TEST(BilayerResult, ContrastsFromLayerSlds) {
    struct Case {
        double moment;
        double mag1;
        double nuc, up, down;   // expected contrasts
    };
    // With nuclear SLDs 8 and 2, the first row gives 8 + 5 - 2 = 11 for spin up and 8 - 5 - 2 = 1
    // for spin down. In the second, spin down is 8 - 8 - 2 = -2, which must come out as 2: a
    // contrast is a magnitude.
    const Case cases[] = {
        {2.22, 5.0, 6.0, 11.0, 1.0},
        {2.22, 8.0, 6.0, 14.0, 2.0},
    };
    for (const Case& c : cases) {
        auto params = kFeSi;
        params.layer1_moment = c.moment;
        // The SLDs are handed in directly as small whole numbers, so the sums are exact in a
        // double and EXPECT_EQ can be used without a tolerance.
        const BilayerResult r = bilayer::bilayer_result_from_slds(params, {.real = 8.0, .magnetic = c.mag1}, {.real = 2.0});
        EXPECT_TRUE(r.magnetic);
        EXPECT_EQ(r.contrast_nuc, c.nuc);
        EXPECT_EQ(r.contrast_up, c.up);
        EXPECT_EQ(r.contrast_down, c.down);
        EXPECT_EQ(r.sld1_up, 8.0 + c.mag1);
        EXPECT_EQ(r.sld1_down, 8.0 - c.mag1);
    }
}

TEST(BilayerResult, IronOnSiliconByHand) {
    const BilayerResult r = bilayer::compute_bilayer_result(kFeSi);
    const double nuc_fe = hand::nuclear_sld("Fe", 7.87), mag = hand::magnetic_sld("Fe", 7.87, 2.22);
    const double nuc_si = hand::nuclear_sld("Si", 2.33);
    EXPECT_EQ(r.l1, "Fe");
    EXPECT_EQ(r.l2, "Si");
    EXPECT_EQ(r.l1_density, 7.87);
    EXPECT_EQ(r.l2_density, 2.33);
    EXPECT_EQ(r.l1_moment, 2.22);
    EXPECT_NEAR(r.sld1_nuc, nuc_fe, 1e-9);
    EXPECT_NEAR(r.sld2_nuc, nuc_si, 1e-9);
    EXPECT_NEAR(r.mag1, mag, 1e-9);
    EXPECT_NEAR(r.contrast_nuc, std::abs(nuc_fe - nuc_si), 1e-9);
    ASSERT_TRUE(r.magnetic);
    // The spin-resolved values are optional, so the test has to stop here before the lines below
    // dereference them.
    ASSERT_TRUE(r.contrast_up && r.contrast_down && r.sld1_up && r.sld1_down);
    // Roughly 8.0 + 5.1 - 2.1 = 11.0 for spin up and 8.0 - 5.1 - 2.1 = 0.9 for spin down, in 10^-6
    // Å^-2.
    EXPECT_NEAR(*r.contrast_up, nuc_fe + mag - nuc_si, 1e-9);
    EXPECT_NEAR(*r.contrast_down, std::abs(nuc_fe - mag - nuc_si), 1e-9);
}

TEST(BilayerResult, NonMagneticAndNegativeMoments) {
    auto params = kFeSi;
    params.layer1_moment = 0.0;
    const BilayerResult plain = bilayer::compute_bilayer_result(params);
    EXPECT_FALSE(plain.magnetic);
    EXPECT_EQ(plain.mag1, 0.0);
    // A layer without a moment leaves the spin values empty; they do not fall back to the nuclear
    // ones.
    EXPECT_FALSE(plain.sld1_up || plain.sld1_down || plain.contrast_up || plain.contrast_down);

    // A negative moment still counts as magnetic, but its sign is kept: the magnetic part is
    // subtracted for spin up, which puts that SLD below the nuclear one.
    params.layer1_moment = -2.22;
    const BilayerResult negative = bilayer::compute_bilayer_result(params);
    EXPECT_TRUE(negative.magnetic);
    ASSERT_TRUE(negative.sld1_up);
    EXPECT_LT(*negative.sld1_up, negative.sld1_nuc);

    const BilayerResult same = bilayer::compute_bilayer_result(
        {.layer1_formula = "Ti", .layer1_density = 4.51, .layer1_moment = 0.0, .layer2_formula = "Ti", .layer2_density = 4.51});
    EXPECT_EQ(same.contrast_nuc, 0.0);
}

TEST(BilayerResult, ErrorsPassThroughLayerOneFirst) {
    try {
        // Both formulas are unknown, so finding "Qx" in the message shows that layer 1 is the one
        // reported.
        bilayer::compute_bilayer_result({.layer1_formula = "Qx",
                                         .layer1_density = 7.87,
                                         .layer1_moment = 2.22,
                                         .layer2_formula = "Zy",
                                         .layer2_density = 2.33});
        FAIL() << "no failure";
    } catch (const elements::FormulaError& e) {
        EXPECT_NE(std::string(e.what()).find("Qx"), std::string::npos) << e.what();
    }
    auto bad_layer2 = kFeSi;
    // Layer 1 stays valid here, so the exception can only come from the isotope in layer 2.
    bad_layer2.layer2_formula = "Si[999]";
    EXPECT_ANY_THROW(bilayer::compute_bilayer_result(bad_layer2));
}

TEST(ElementPairTable, AllPairsOfTheElementTable) {
    const auto list = elements::neutron_elements();
    // Only elements with an SLD form pairs, each unordered pair once: n elements give n(n - 1)/2
    // rows, for example 4 give 6.
    const auto n = static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](auto e) { return e->sld_available(); }));
    const auto rows = bilayer::build_element_pair_table_data(list);
    ASSERT_EQ(rows.size(), n * (n - 1) / 2);
    EXPECT_EQ(rows.front().pair, "H/He");
    // A pair is named in the order of the input list, and the reverse order gets no row of its
    // own.
    EXPECT_NE(find_row(rows, "Fe/Co"), nullptr);
    EXPECT_EQ(find_row(rows, "Co/Fe"), nullptr);

    const auto* plain = find_row(rows, "Si/Ti");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->nuclear, plain->spin_up);
    EXPECT_EQ(plain->nuclear, plain->spin_down);

    // Silicon against iron, from the tabulated densities.
    const auto* si_fe = find_row(rows, "Si/Fe");
    ASSERT_NE(si_fe, nullptr);
    const double fe_density = *hand::element("Fe").density;
    const double nuc_fe = hand::nuclear_sld("Fe", fe_density), mag = hand::magnetic_sld("Fe", fe_density, 2.22);
    const double nuc_si = hand::nuclear_sld("Si", *hand::element("Si").density);
    EXPECT_NEAR(si_fe->nuclear, std::abs(nuc_si - nuc_fe), 1e-9);
    // Iron is the second element of this pair, so the magnetic part is added to the subtracted
    // side, inside the magnitude.
    EXPECT_NEAR(si_fe->spin_up, std::abs(nuc_si - (nuc_fe + mag)), 1e-9);
    EXPECT_NEAR(si_fe->spin_down, std::abs(nuc_si - (nuc_fe - mag)), 1e-9);
    EXPECT_EQ(si_fe->contrast(1), si_fe->spin_up);
}

TEST(ElementPairTable, EqualEntriesSkippedElementsAndFailingMagneticSld) {
    const elements::Element& fe = hand::element("Fe");
    const elements::Element* no_sld = nullptr;
    // There is no break, so the last element without an SLD is kept; which one it is does not
    // matter. Entries with number 0 are passed over.
    for (const elements::Element& e : elements::element_table())
        if (e.number > 0 && !e.sld_available()) no_sld = &e;
    ASSERT_NE(no_sld, nullptr);

    // Three entries, of which two have an SLD, give 2 · 1 / 2 = 1 row. The repeated element is not
    // merged: it pairs with itself at zero contrast.
    const std::vector<const elements::Element*> twice{&fe, no_sld, &fe};
    const auto rows = bilayer::build_element_pair_table_data(twice);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].pair, "Fe/Fe");
    EXPECT_EQ(rows[0].nuclear, 0.0);
    EXPECT_EQ(rows[0].spin_up, 0.0);
    EXPECT_EQ(rows[0].spin_down, 0.0);

    // An iron record whose magnetic SLD cannot be formed (molar mass 0)
    // enters as non-magnetic.
    elements::Element massless = fe;
    // Only the local copy is changed, so the shared element table keeps its iron mass for the
    // other tests.
    massless.mass = 0.0;
    const elements::Element& si = hand::element("Si");
    const std::vector<const elements::Element*> pair{&massless, &si};
    const auto broken = bilayer::build_element_pair_table_data(pair);
    ASSERT_EQ(broken.size(), 1u);
    // NaN equals nothing, itself included, so these comparisons also fail if a NaN gets into the
    // row.
    EXPECT_EQ(broken[0].spin_up, broken[0].nuclear);
    EXPECT_EQ(broken[0].spin_down, broken[0].nuclear);
}

TEST(ElementPairTable, EmptyInput) { EXPECT_TRUE(bilayer::build_element_pair_table_data({}).empty()); }
