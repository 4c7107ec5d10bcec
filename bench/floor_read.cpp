/*
 * Reads each listed file to its end through the caller's buffer and counts the bytes: a baseline
 * of pure sequential reading with no work done on the data.
 */
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include "bench/bench_phases.h"

int64_t floor_read(const std::vector<std::string>& paths, std::vector<char>& buffer)
{
    int64_t total = 0;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;  // p.unf may be absent
        for (;;) {
            // buffer.size() caps each read, so the caller's block size sets the number of read
            // calls; an empty buffer reads 0 bytes and moves on at once.
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ::close(fd);
                throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
            }
            if (n == 0)
                break;
            total += n;
        }
        ::close(fd);
    }
    return total;
}
