/*
 * Cuts the bytes of a file descriptor into lines inside one buffer, where begin_ and end_ bound
 * the bytes read but not yet handed out. next() looks for '\n' there and calls fill() when there
 * is none; once the rest exceeds the limit, skip_too_long() drops bytes up to the end of that
 * line. Returned views point into the buffer or too_long_start_, which later calls overwrite.
 */
#include "quarnel/cli/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace cli {

// The buffer gets at least one byte, since fill() grows it by doubling and zero would stay zero.
LineReader::LineReader(int fd, std::function<void()> before_wait, std::size_t max_line_bytes,
                       std::size_t buffer_size)
    : fd_(fd),
      before_wait_(std::move(before_wait)),
      max_line_bytes_(max_line_bytes),
      buffer_(std::max<std::size_t>(buffer_size, 1)) {}

std::optional<ReadLine> LineReader::next() {
    std::size_t searched = begin_;
    while (true) {
        const void* newline = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
        if (newline) {
            const std::size_t stop = static_cast<const char*>(newline) - buffer_.data();
            const std::size_t length = stop - begin_;
            const bool too_long = length > max_line_bytes_;
            const std::string_view line(buffer_.data() + begin_,
                                        too_long ? std::min(length, kTooLongStartBytes) : length);
            begin_ = stop + 1;
            return ReadLine{line, too_long};
        }
        // A rest of exactly the limit may still be a valid line whose '\n' comes next.
        if (end_ - begin_ > max_line_bytes_) return skip_too_long();
        const std::size_t rest = end_ - begin_;
        if (!fill()) {
            // Input ending in '\n' leaves nothing here, so "a\n" is one line, not two.
            if (end_ == begin_) return std::nullopt;
            const std::string_view line(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            return ReadLine{line, false};
        }
        // fill() moved the unread rest to the front.
        searched = rest;
    }
}

ReadLine LineReader::skip_too_long() {
    too_long_start_.assign(buffer_.data() + begin_, std::min(end_ - begin_, kTooLongStartBytes));
    // Dropping everything lets fill() reuse the whole buffer from its front.
    begin_ = end_;
    while (fill()) {
        const void* newline = std::memchr(buffer_.data(), '\n', end_);
        if (newline) {
            begin_ = static_cast<const char*>(newline) - buffer_.data() + 1;
            break;
        }
        begin_ = end_;
    }
    return ReadLine{too_long_start_, true};
}

bool LineReader::fill() {
    if (at_end_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // A line longer than the buffer makes the buffer grow, up to the longest
    // line with its '\n'.
    if (end_ == buffer_.size()) buffer_.resize(std::min(buffer_.size() * 2, max_line_bytes_ + 1));
    if (before_wait_) {
        pollfd ready{.fd = fd_, .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, 0) != 1) before_wait_();
    }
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
        // A read interrupted by a signal is tried again.
        if (errno != EINTR) throw std::system_error(errno, std::generic_category());
    }
}

}  // namespace cli
