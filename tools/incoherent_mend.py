"""The package's per-atom scattering at a wavelength, mended for the atoms with
an energy-dependent scattering length table.

periodictable's Neutron.scattering_by_wavelength gives such an atom (Sm, Eu,
Gd, Er, Yb, Lu and some of their isotopes) the total bound scattering
cross-section 4*pi*|b_c(lambda)|^2/100 with no incoherent part (its own source
marks this as to be done), so that every incoherent cross-section and
incoherent SLD of those atoms is exactly 0 and the penetration depth leaves
incoherent scattering out: Gd's tabulated incoherent cross-section is 151 barn.
The program adds the tabulated incoherent cross-section (barn, the same at
every wavelength) to that total. Importing this module patches the package in
the same way, so that the exported tables and the reference tables of the
tests are those of the mended computation; every other atom is left as the
package computes it.
"""
from periodictable import nsf

_package_scattering_by_wavelength = nsf.Neutron.scattering_by_wavelength


def _scattering_by_wavelength(self, wavelength):
    b_c, sigma_s = _package_scattering_by_wavelength(self, wavelength)
    if self.nsf_table is not None:
        sigma_s = sigma_s + tabulated_incoherent(self)
    return b_c, sigma_s


def tabulated_incoherent(neutron):
    """The tabulated bound incoherent cross-section (barn) of an atom; 0 when the
    package has none."""
    return 0.0 if neutron.incoherent is None else float(neutron.incoherent)


if getattr(nsf.Neutron.scattering_by_wavelength, "__name__", "") != "_scattering_by_wavelength":
    nsf.Neutron.scattering_by_wavelength = _scattering_by_wavelength
