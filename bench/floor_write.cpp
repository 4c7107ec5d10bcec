/*
 * Writes a byte vector to a file with plain POSIX calls, creating or truncating it first.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "bench/bench_phases.h"

void floor_write(const std::string& path, const std::vector<char>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    // write may store fewer bytes than asked, so the loop resumes at done until all bytes are
    // written; EINTR simply retries.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return also throws, so the loop cannot spin without progress.
        if (n <= 0)
            throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
        done += std::size_t(n);
    }
    // Errors of a delayed write can surface only at close, so its result is checked too.
    if (::close(fd) != 0)
        throw std::runtime_error("cannot close " + path);
}
