// The compiled-in element and isotope table.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "quarnel/core/elements.h"

namespace {

using elements::Element;
using elements::element_table;
using elements::find_element;

// Record z must sit at index z, so 119 records cover atomic numbers 0 to 118. The size check is
// fatal because table[118] would read past the end of a shorter table.
TEST(ElementTable, OneRecordPerAtomicNumberFromTheFreeNeutron) {
    const auto table = element_table();
    ASSERT_EQ(table.size(), 119u);
    for (std::size_t z = 0; z < table.size(); ++z) {
        EXPECT_EQ(table[z].number, static_cast<int>(z));
        EXPECT_FALSE(table[z].is_isotope());
    }
    EXPECT_EQ(table[0].symbol, "n");
    EXPECT_EQ(table[1].symbol, "H");
    EXPECT_EQ(table[118].symbol, "Og");
    EXPECT_EQ(elements::data_source_version(), "periodictable 1.6.0");
}

TEST(ElementTable, ElementRecords) {
    const Element* fe = find_element("Fe");
    ASSERT_NE(fe, nullptr);
    EXPECT_EQ(fe->number, 26);
    EXPECT_EQ(fe->name, "iron");
    EXPECT_DOUBLE_EQ(fe->mass, 55.845);
    // Comparing an optional with a plain number holds only when it has a value, so this line and
    // the next check presence and value together.
    EXPECT_EQ(fe->density, 7.874);
    EXPECT_EQ(fe->coherent_length(), 9.45);
    EXPECT_FALSE(fe->coherent_length_imag().has_value());
    // The complex length can be there while the separate imaginary value is not, so neither may be
    // inferred from the other.
    ASSERT_TRUE(fe->coherent_length_complex().has_value());
    EXPECT_DOUBLE_EQ(fe->coherent_length_complex()->real(), 9.45);
    EXPECT_LT(fe->coherent_length_complex()->imag(), 0.0);
    EXPECT_TRUE(fe->sld_available());
    // The element must give exactly the result of a one-atom formula at the same density. By hand,
    // 7.874 * 0.60221 / 55.845 * 9.45 * 10 is about 8.02, in units of 1e-6 per square angstrom.
    const auto sld = fe->element_sld();
    const auto expected = elements::formula_sld(elements::parse_formula("Fe"), 7.874);
    EXPECT_EQ(sld.real, expected.real);
    EXPECT_NEAR(sld.real, 8.02, 0.01);

    // Lookup is by exact, case-sensitive symbol, and a miss is a null pointer, so callers must
    // test the result before using it.
    EXPECT_EQ(find_element("Xx"), nullptr);
    EXPECT_EQ(find_element("fe"), nullptr);
    EXPECT_EQ(find_element(""), nullptr);
    EXPECT_EQ(find_element("D"), nullptr);  // deuterium is an isotope of hydrogen
}

TEST(ElementTable, GapsInTheData) {
    // Polonium: a density but no scattering length; astatine: neither.
    const Element* po = find_element("Po");
    EXPECT_FALSE(po->coherent_length().has_value());
    EXPECT_FALSE(po->sld_available());
    EXPECT_THROW((void)po->element_sld(), elements::NoNeutronData);
    const Element* at = find_element("At");
    EXPECT_FALSE(at->density.has_value());
    EXPECT_FALSE(at->sld_available());
    // Radium: a scattering length but no density.
    const Element* ra = find_element("Ra");
    EXPECT_TRUE(ra->coherent_length().has_value());
    EXPECT_FALSE(ra->sld_available());
    // Europium-151: the source's complex length has a real part that is not a
    // number; the record offers no complex length rather than a "nan".
    const Element& eu151 = find_element("Eu")->isotope(151);
    EXPECT_TRUE(eu151.coherent_length().has_value());
    EXPECT_FALSE(eu151.coherent_length_complex().has_value());
    // A record without neutron data cannot answer at all.
    Element bare;
    // Missing data has two levels: a record with no neutron data throws, while one that has the
    // data but lacks a single value returns an empty optional, as polonium does above.
    bare.formula_symbol = "Zz";
    EXPECT_THROW((void)bare.coherent_length(), elements::NoNeutronData);
    EXPECT_THROW((void)bare.coherent_length_imag(), elements::NoNeutronData);
    EXPECT_THROW((void)bare.coherent_length_complex(), elements::NoNeutronData);
}

TEST(ElementTable, NeutronElementsInOrderWithoutTheFreeNeutron) {
    const auto& list = elements::neutron_elements();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front()->symbol, "H");
    std::size_t with_data = 0;
    // The conditional applies to the whole && expression, so this adds one for each element past
    // number 0 that has neutron data.
    for (const Element& e : element_table()) with_data += e.number > 0 && e.neutron ? 1 : 0;
    EXPECT_EQ(list.size(), with_data);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_TRUE(list[i]->neutron.has_value()) << list[i]->symbol;
        // Strictly rising numbers rule out duplicates. Together with the equal size and the data
        // check on each entry, this shows that no element was left out.
        if (i > 0) {
            EXPECT_LT(list[i - 1]->number, list[i]->number);
        }
    }
    EXPECT_EQ(elements::neutron_elements().data(), list.data());   // one list, the same every time
}

TEST(ElementTable, IsotopeRecords) {
    const Element* fe = find_element("Fe");
    ASSERT_FALSE(fe->isotopes().empty());
    // Starting at 0 also requires the first mass number to be positive, and the strict comparison
    // rejects a repeated isotope.
    int previous = 0;
    for (const Element& iso : fe->isotopes()) {
        EXPECT_GT(*iso.mass_number, previous);  // table order is ascending mass number
        previous = *iso.mass_number;
        EXPECT_EQ(iso.symbol, "Fe");
        EXPECT_EQ(iso.number, 26);
        // Nesting stops after one level: an isotope has no isotopes of its own.
        EXPECT_TRUE(iso.isotopes().empty());
    }
    const Element& fe56 = fe->isotope(56);
    EXPECT_TRUE(fe56.is_isotope());
    EXPECT_EQ(fe56.formula_symbol, "Fe[56]");
    EXPECT_NEAR(*fe56.abundance, 91.754, 1e-9);
    EXPECT_NEAR(fe56.mass, 55.9349, 1e-4);
    EXPECT_EQ(fe56.coherent_length(), 10.1);
    EXPECT_TRUE(fe56.sld_available());
    // isotope() returns a reference and has no null to give back, so an unknown mass number is an
    // exception, unlike a miss in find_element.
    EXPECT_THROW((void)fe->isotope(99), std::out_of_range);

    const Element& d = find_element("H")->isotope(2);
    // Deuterium keeps the element symbol H and differs only in its formula symbol and name.
    EXPECT_EQ(d.symbol, "H");
    EXPECT_EQ(d.formula_symbol, "D");
    EXPECT_EQ(d.name, "deuterium");
    EXPECT_EQ(find_element("H")->isotope(3).formula_symbol, "T");
}

TEST(ElementTable, EnergyDependentIsotopesCarryValuesAtTheDefaultWavelength) {
    for (const auto& [symbol, mass_number] :
         std::initializer_list<std::pair<const char*, int>>{{"Gd", 157}, {"Gd", 155}, {"Sm", 149}, {"Eu", 151}}) {
        SCOPED_TRACE(std::string(symbol) + std::to_string(mass_number));
        const auto& n = *find_element(symbol)->isotope(mass_number).neutron;
        ASSERT_TRUE(n.scattering_known);
        EXPECT_NE(n.b_c_sld, *n.b_c_complex);
        EXPECT_LT(n.b_c_sld.imag(), -1.0);  // a strong absorber
    }
    // Iron is the counterexample: without a strong energy dependence, the length used for the SLD
    // equals the tabulated complex length exactly.
    const auto& fe = *find_element("Fe")->neutron;
    EXPECT_EQ(fe.b_c_sld, *fe.b_c_complex);
    EXPECT_EQ(fe.total_xs, 11.62);
}

}  // namespace
