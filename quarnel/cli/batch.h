#pragma once
// The batch mode of quarnel-sld: one material per input line, one output line
// per material, streamed so that memory does not grow with the batch.
#include <string_view>

#include "quarnel/cli/batch_format.h"

namespace cli {

// Reads path ("-": standard input) line by line, FORMULA<TAB>DENSITY[<TAB>MOMENT],
// skipping blank lines and lines whose first non-blank character is '#', and
// writes each material's output line to standard output. A line that cannot
// be computed gets its reason and the batch goes on.
// Returns 0 when every line was computed, 2 when any line failed or when the
// input cannot be read or the output not written (reason on standard error).
int run_batch(std::string_view path, BatchFormat format);

}  // namespace cli
