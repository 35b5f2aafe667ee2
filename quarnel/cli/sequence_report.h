#pragma once
// quarnel-sld --sequence: proteins, DNA and RNA from their one-letter
// sequences or FASTA text, one line per chain with its mass, volume, SLDs in
// H2O and D2O and D2O match point; at a chosen D2O percentage also the SLD,
// the contrast and I(0); with --complex a line for the chains together.
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The options of --sequence as typed; read by run_sequence.
struct SequenceOptions {
    std::optional<std::string_view> input;          // --sequence TEXT|@FILE|-
    std::optional<std::string_view> type;           // --type protein|dna|rna
    std::optional<std::string_view> exchange;       // --exchange E, 0 to 1
    std::optional<std::string_view> deuteration;    // --deuteration D, 0 to 1
    std::optional<std::string_view> psv;            // --psv V, cm³/g
    std::optional<std::string_view> d2o;            // --d2o P, percent
    std::optional<std::string_view> concentration;  // --concentration C, mg/mL; needs --d2o
    bool complex = false;                           // --complex

    // Whether any option but --sequence is given.
    bool any_setting() const;
};

// The options that go with --sequence only; --complex takes no value.
inline constexpr std::string_view kSequenceSettingOptions[] = {
    "--type", "--exchange", "--deuteration", "--psv", "--d2o", "--concentration", "--complex"};

// Stores the value of a --sequence option (one of "--sequence" and
// kSequenceSettingOptions; --complex has no value); false for another name.
bool set_sequence_option(SequenceOptions& options, std::string_view name, std::string_view value);

// Reads the sequences, computes and prints their lines on standard output.
// Returns 0, or 2 with the one-line reason in message (nothing printed) for
// input that cannot be read or used: an unknown type, an exchange or
// deuteration outside 0 to 1, a v̄ that is not a finite number above 0, a
// D2O percentage outside 0 to 100, a concentration that is not a finite
// number of 0 or more or without --d2o, a file that cannot be read, input
// larger than 64 MiB, and every error of reading the chains.
int run_sequence(const SequenceOptions& options, std::string& message);

// The part of --help about --sequence.
extern const char* const kSequenceHelp;

}  // namespace cli
