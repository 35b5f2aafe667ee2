/*
 * Turns a probe and a material into one real and imaginary SLD by testing the kind of radiation
 * first and then handing the work to the neutron or the X-ray routines. The number in a probe is a
 * wavelength or an energy depending on that kind, so it is never read before the kind is known.
 */
#include "quarnel/core/probe.h"

#include "quarnel/core/elements.h"
#include "quarnel/core/wavelength.h"
#include "quarnel/core/xray.h"

namespace physics {

Probe Probe::default_xrays() {
    return xrays(xray_energy(*k_alpha("Cu")));
}

double Probe::wavelength() const {
    if (is_xray()) return xray_wavelength(value);
    check_wavelength(value);
    return value;
}

void check_probe(const Probe& probe) {
    if (probe.is_xray())
        (void)xray_wavelength(probe.value);
    else
        check_wavelength(probe.value);
}

ProbeSld probe_sld(const elements::ParsedFormula& formula, double density, const Probe& probe) {
    if (probe.is_xray()) {
        const XraySld x = xray_sld(formula, density, probe.value);
        return {x.real, x.imag};
    }
    const elements::SldTriple n = elements::formula_sld(formula, density, probe.value);
    return {n.real, n.imag};
}

std::optional<ProbeSld> element_probe_sld(const elements::Element& element, const Probe& probe) {
    if (!probe.is_xray()) {
        if (!element.sld_available()) return std::nullopt;
        const elements::SldTriple n = element.element_sld(probe.value);
        return ProbeSld{n.real, n.imag};
    }
    const std::optional<EnergyRange> range = xray_energy_range(element.number);
    // Both ends of the table's range count as inside. Testing here turns an energy outside it into
    // no value before xray_sld is reached.
    if (!element.density || !range || probe.value < range->low || probe.value > range->high) return std::nullopt;
    // One atom of the element forms a formula of its own, so elements and compounds share one
    // X-ray calculation.
    const elements::ParsedFormula formula{{{&element, 1.0}}, element.density, {}};
    const XraySld x = xray_sld(formula, *element.density, probe.value);
    return ProbeSld{x.real, x.imag};
}

}  // namespace physics
