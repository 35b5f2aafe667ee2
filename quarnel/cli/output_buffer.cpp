/*
 * Collects text and numbers in a buffer of fixed size and hands them to the descriptor with
 * write() when room runs out, on an explicit flush and on destruction. The first errno other than
 * EINTR is kept and stops later writes, while appends go on and their data is dropped.
 */
#include "quarnel/cli/output_buffer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "quarnel/cli/number_text.h"

namespace cli {

OutputBuffer::OutputBuffer(int fd, std::size_t capacity) : fd_(fd), buffer_(capacity) {}

OutputBuffer::~OutputBuffer() { flush(); }

void OutputBuffer::append(std::string_view text) {
    while (!text.empty()) {
        if (size_ == buffer_.size()) flush();
        const std::size_t count = std::min(text.size(), buffer_.size() - size_);
        std::memcpy(buffer_.data() + size_, text.data(), count);
        size_ += count;
        text.remove_prefix(count);
    }
}

void OutputBuffer::append_number(double value) {
    // The capacity must be at least kNumberTextMax: a number is written in place, never split over
    // two flushes.
    if (buffer_.size() - size_ < kNumberTextMax) flush();
    size_ = write_number(buffer_.data() + size_, value) - buffer_.data();
}

void OutputBuffer::flush() {
    std::size_t done = 0;
    while (done < size_ && error_ == 0) {
        const ssize_t count = ::write(fd_, buffer_.data() + done, size_ - done);
        if (count >= 0)
            done += static_cast<std::size_t>(count);
        else if (errno != EINTR)
            error_ = errno;
    }
    size_ = 0;
}

}  // namespace cli
