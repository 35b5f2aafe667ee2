#pragma once
// Buffered output to a file descriptor: large writes, no flush per line.
#include <cstddef>
#include <string_view>
#include <vector>

namespace cli {

class OutputBuffer {
public:
    // Does not take ownership of fd.
    explicit OutputBuffer(int fd, std::size_t capacity = 1024 * 1024);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    ~OutputBuffer();  // flushes

    void append(std::string_view text);
    void append(char c) {
        if (size_ == buffer_.size()) flush();
        buffer_[size_++] = c;
    }
    void append_number(double value);  // as number_text writes it

    // Writes what is buffered. After a failed write, everything later is dropped.
    void flush();
    // The errno of the first failed write, or 0.
    int error() const { return error_; }

private:
    int fd_;
    std::vector<char> buffer_;
    std::size_t size_ = 0;
    int error_ = 0;
};

}  // namespace cli
