#include "frontend/viewer/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int64_t huge_page = int64_t(2) << 20;
constexpr int64_t read_block = int64_t(1) << 30;  // one read call's most

// Each small page of a fresh buffer is a page fault when the read first
// touches it; huge pages make a few hundred of a report's tens of thousands.
void advise_huge_pages(char* data, int64_t bytes)
{
    if (bytes >= 2 * huge_page)
        (void)::madvise(data, std::size_t(bytes), MADV_HUGEPAGE);
}

// One read, again where a signal broke it off: the bytes read, 0 at the
// file's end, -1 with the reason on an error.
ssize_t read_once(int fd, char* into, std::size_t most, std::string& reason)
{
    for (;;) {
        const ssize_t n = ::read(fd, into, most);
        if (n >= 0 || errno != EINTR) {
            if (n < 0)
                reason = std::strerror(errno);
            return n;
        }
    }
}

bool read_whole(int fd, FileBytes& bytes, int64_t size, std::string& reason)
{
    int64_t done = 0;
    while (done < size) {
        const ssize_t n = read_once(fd, bytes.writable() + done, std::size_t(std::min(size - done, read_block)), reason);
        if (n < 0)
            return false;
        if (n == 0)
            break;  // shortened since fstat: what it still had
        done += n;
    }
    bytes.set_size(done);
    return true;
}

std::string not_enough_memory(int64_t size)
{
    return "not enough memory for its " + std::to_string(size) + " bytes";
}

// A file that tells no size may still have bytes (/proc/cpuinfo): it is
// read to its end, then copied into room of the size it turned out to have.
bool read_unsized(int fd, FileBytes& bytes, std::string& reason)
{
    std::string content;
    char block[1 << 16];
    for (;;) {
        const ssize_t n = read_once(fd, block, sizeof block, reason);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        try {
            content.append(block, std::size_t(n));
        } catch (const std::bad_alloc&) {
            reason = not_enough_memory(int64_t(content.size()) + n);
            return false;
        }
    }
    const auto size = int64_t(content.size());
    if (!bytes.allocate(size)) {
        reason = not_enough_memory(size);
        return false;
    }
    if (size > 0)
        std::memcpy(bytes.writable(), content.data(), content.size());
    bytes.set_size(size);
    return true;
}

}  // namespace

FileBytes::~FileBytes()
{
    if (data_)
        ::munmap(data_, std::size_t(capacity_));
}

// The earlier room goes first, so that a second file never holds two copies
// at once; the object is empty (and still valid) until the new room is in.
bool FileBytes::allocate(int64_t size)
{
    if (data_)
        ::munmap(data_, std::size_t(capacity_));
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    if (size <= 0)
        return true;
    void* p = ::mmap(nullptr, std::size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    data_ = static_cast<char*>(p);
    capacity_ = size;
    advise_huge_pages(data_, size);
    return true;
}

bool read_file_bytes(const std::string& path, FileBytes& bytes, std::string& reason)
{
    // Non-blocking, so that a named pipe cannot hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok)
        reason = std::strerror(errno);
    else if (S_ISDIR(st.st_mode)) {
        reason = "it is a directory";
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        reason = "it is not a regular file";
        ok = false;
    } else if (st.st_size == 0)
        ok = read_unsized(fd, bytes, reason);
    else if (!bytes.allocate(st.st_size)) {
        reason = not_enough_memory(st.st_size);
        ok = false;
    } else
        ok = read_whole(fd, bytes, st.st_size, reason);
    ::close(fd);
    return ok;
}
