#pragma once
// Reads a file descriptor line by line through one buffer that is reused, so
// memory depends on the longest line, not on the number of lines.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace cli {

class LineReader {
public:
    // Does not take ownership of fd.
    explicit LineReader(int fd, std::size_t buffer_size = 256 * 1024);

    // The next line without its '\n' (a last line without one counts too), or
    // no value at the end of the input. The text stays valid until the next
    // call. Throws std::system_error when reading fails.
    std::optional<std::string_view> next();

private:
    // Reads more input after the unread rest; false at the end of the input.
    bool fill();

    int fd_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;     // first unread byte
    std::size_t end_ = 0;       // end of the bytes read
    bool at_end_ = false;
};

}  // namespace cli
