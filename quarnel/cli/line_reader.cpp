#include "quarnel/cli/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace cli {

LineReader::LineReader(int fd, std::size_t buffer_size) : fd_(fd), buffer_(buffer_size) {}

std::optional<std::string_view> LineReader::next() {
    std::size_t searched = begin_;
    while (true) {
        const void* newline = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
        if (newline) {
            const std::size_t stop = static_cast<const char*>(newline) - buffer_.data();
            const std::string_view line(buffer_.data() + begin_, stop - begin_);
            begin_ = stop + 1;
            return line;
        }
        searched = end_;
        const std::size_t rest = end_ - begin_;
        if (!fill()) {
            if (end_ == begin_) return std::nullopt;
            const std::string_view line(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            return line;
        }
        // fill() moved the unread rest to the front.
        searched = rest;
    }
}

bool LineReader::fill() {
    if (at_end_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // A line longer than the buffer makes the buffer grow.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    while (true) {
        const ssize_t count = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (count > 0) {
            end_ += static_cast<std::size_t>(count);
            return true;
        }
        if (count == 0) {
            at_end_ = true;
            return false;
        }
        if (errno != EINTR) throw std::system_error(errno, std::generic_category());
    }
}

}  // namespace cli
