#include "quarnel/core/probe.h"

#include "quarnel/core/elements.h"
#include "quarnel/core/wavelength.h"
#include "quarnel/core/xray.h"

namespace physics {

double Probe::wavelength() const {
    if (is_xray()) return xray_wavelength(value);
    check_wavelength(value);
    return value;
}

ProbeSld probe_sld(const elements::ParsedFormula& formula, double density, const Probe& probe) {
    if (probe.is_xray()) {
        const XraySld x = xray_sld(formula, density, probe.value);
        return {x.real, x.imag};
    }
    const elements::SldTriple n = elements::formula_sld(formula, density, probe.value);
    return {n.real, n.imag};
}

}  // namespace physics
