#pragma once
// Reads a file descriptor line by line through one buffer that is reused, so
// memory depends on neither the number of lines nor their length: a line
// longer than the limit is reported as such and skipped to its end without
// being held.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One line as read.
struct ReadLine {
    // The line without its '\n'; of a line that is too long, only its first
    // bytes (at most LineReader::kTooLongStartBytes, possibly ending inside a
    // UTF-8 character).
    std::string_view text;
    bool too_long = false;
};

class LineReader {
public:
    static constexpr std::size_t kMaxLineBytes = 1024 * 1024;
    static constexpr std::size_t kTooLongStartBytes = 1024;

    // Does not take ownership of fd. before_wait, when given, is called before
    // each read that would wait for input (a pipe or terminal with nothing
    // more to read yet), so that what was written so far can be flushed.
    explicit LineReader(int fd, std::function<void()> before_wait = {}, std::size_t max_line_bytes = kMaxLineBytes,
                        std::size_t buffer_size = 256 * 1024);

    // The next line (a last line without '\n' counts too), or no value at the
    // end of the input. A line of more than max_line_bytes bytes, '\n' not
    // counted, comes back too_long. The text stays valid until the next call.
    // Throws std::system_error when reading fails.
    std::optional<ReadLine> next();

private:
    // Reads more input after the unread rest; false at the end of the input.
    bool fill();
    // Keeps the start of the unread rest, which is too long to be a line, and
    // reads past the end of its line.
    ReadLine skip_too_long();

    int fd_;
    std::function<void()> before_wait_;
    std::size_t max_line_bytes_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;     // first unread byte
    std::size_t end_ = 0;       // end of the bytes read
    bool at_end_ = false;
    std::string too_long_start_;
};

}  // namespace cli
