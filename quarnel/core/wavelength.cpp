/*
 * Converts neutron wavelength, energy and speed into one another and gives the share of a beam
 * that a slab lets through. The functions keep no state: each checks its arguments first and
 * throws InputError on a bad one. The conversions then test their result too, because a tiny but
 * valid input can still overflow.
 */
#include "quarnel/core/wavelength.h"

#include "quarnel/core/numeric_text.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace physics {

namespace {

#include "quarnel/core/neutron_constants.inc"

bool positive_finite(double value) { return std::isfinite(value) && value > 0.0; }

}  // namespace

void check_wavelength(double wavelength) {
    if (!positive_finite(wavelength))
        throw InputError("Wavelength must be a finite number above 0 Å, not " + number_text(wavelength));
}

double wavelength_to_energy_meV(double wavelength) {
    check_wavelength(wavelength);
    // A tiny wavelength such as 1e-200 squares to 0 in double precision and the division gives
    // infinity, which the check below turns into an error.
    const double energy = kEnergyFactor / (wavelength * wavelength);
    if (!std::isfinite(energy))
        throw InputError("Wavelength " + number_text(wavelength) + " Å is too small: its energy is not a finite number");
    return energy;
}

double energy_meV_to_wavelength(double energy_meV) {
    if (!positive_finite(energy_meV))
        throw InputError("Energy must be a finite number above 0 meV, not " + number_text(energy_meV));
    const double wavelength = std::sqrt(kEnergyFactor / energy_meV);
    if (!positive_finite(wavelength))
        throw InputError("Energy " + number_text(energy_meV) + " meV is too small: its wavelength is not a finite number");
    return wavelength;
}

double neutron_speed(double wavelength) {
    check_wavelength(wavelength);
    const double speed = kVelocityFactor / wavelength;
    if (!std::isfinite(speed))
        throw InputError("Wavelength " + number_text(wavelength) + " Å is too small: its speed is not a finite number");
    return speed;
}

void check_thickness(double thickness_cm) {
    if (!positive_finite(thickness_cm))
        throw InputError("Thickness must be a finite number above 0 cm, not " + number_text(thickness_cm));
}

double transmission(std::optional<double> penetration_cm, double thickness_cm) {
    check_thickness(thickness_cm);
    // The thickness is checked before this, so a bad one throws even for a material that
    // attenuates nothing.
    if (!penetration_cm) return 1.0;
    if (!positive_finite(*penetration_cm))
        throw InputError("Penetration depth must be a finite number above 0 cm, not " + number_text(*penetration_cm));
    // A slab of 2 cm with a depth of 1 cm passes exp(-2), about 0.135.
    return std::exp(-thickness_cm / *penetration_cm);
}

}  // namespace physics
