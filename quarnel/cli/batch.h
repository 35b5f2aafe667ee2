#pragma once
// The batch mode of quarnel-sld: one material per input line, one output line
// per material, streamed so that memory does not grow with the batch.
#include <string_view>

#include "quarnel/cli/batch_format.h"
#include "quarnel/cli/material_sld.h"

namespace cli {

// Reads path ("-": standard input) line by line, FORMULA<TAB>DENSITY[<TAB>MOMENT],
// skipping blank lines and lines whose first non-blank character is '#', and
// writes each material's output line to standard output: its SLDs or its
// scattering columns, at the beam's wavelength (the thickness serves the
// transmission). A line that cannot be computed gets its reason and the batch
// goes on.
// Returns 0 when every line was computed, 2 when any line failed or when the
// input cannot be read or the output not written (reason on standard error).
int run_batch(std::string_view path, BatchFormat format, BatchColumns columns = BatchColumns::sld,
              const Beam& beam = {});

}  // namespace cli
