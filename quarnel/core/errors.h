#pragma once
// Every kind of failure that the calculation libraries raise. Callers that
// show failures to users rely on the kinds: an input error's message is shown
// as it stands, any other failure after "Error: ".
#include <stdexcept>
#include <string>

namespace elements {

// Formula text that cannot be read, or whose counts give a formula unit too
// large or too small to represent; the message names the offending text.
class FormulaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A query or calculation needs neutron data that the element table lacks; the
// message names the atom.
class NoNeutronData : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace elements

namespace physics {

// Input that a calculation refuses, with a message meant for the user as it
// stands (for example "Enter a valid density for additive B.").
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A computed SLD or cross-section that is not a finite number: the inputs (a
// density, a moment, a wavelength) are too large for the result to be
// represented. The message names the formula and the density; quantity()
// tells which result it was.
class NonFiniteResult : public std::range_error {
public:
    enum class Quantity {
        nuclear_sld,    // the real, imaginary or incoherent SLD
        magnetic_sld,
        cross_section,  // a macroscopic cross-section or the penetration depth
    };
    NonFiniteResult(const std::string& message, Quantity quantity) : std::range_error(message), quantity_(quantity) {}
    Quantity quantity() const noexcept { return quantity_; }

private:
    Quantity quantity_;
};

}  // namespace physics
