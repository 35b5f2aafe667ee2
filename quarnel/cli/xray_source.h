#pragma once
// The X-ray source of `quarnel-sld --xray SOURCE`: an anode by its symbol
// ("Cu", its K-alpha line), an energy with its unit ("8.048keV") or a
// wavelength in Å ("1.5406A").
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The energy (keV) of the source, or no value for a text that names none;
// message then holds the one-line reason.
std::optional<double> xray_source_energy(std::string_view text, std::string& message);

}  // namespace cli
