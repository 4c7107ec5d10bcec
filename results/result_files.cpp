#include "results/result_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Half a MiB: a block read into the buffer is still in the core's cache when
// the scan goes over it, and a fresh buffer costs few page faults.
std::size_t result_block_bytes = std::size_t(512) << 10;

namespace {

// The buffer of the last finished reader, kept for the next one: the readers
// of a load follow one another, and a reused buffer takes no page faults.
std::vector<char> spare_buffer;

ResultFile open_result_file(const std::string& path, int unit, int flags)
{
    ResultFile file;
    file.path = path;
    file.unit = unit;
    // O_NONBLOCK: a named pipe in a file's place must not wait for a writer;
    // it is refused below. Reads of a regular file ignore the flag.
    file.descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (file.descriptor < 0)
        fatal_io_error(errno == ENOENT || errno == ENOTDIR ? 29 : 39, unit, path);
    struct stat info {};
    if (::fstat(file.descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(file.descriptor);
        fatal_io_error(39, unit, path);
    }
    file.size = int64_t(info.st_size);
    return file;
}

// Reads until n bytes or the end of the file; returns the bytes read.
std::size_t read_at(const ResultFile& file, char* into, std::size_t n, int64_t offset)
{
    std::size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(file.descriptor, into + done, n - done, off_t(offset + int64_t(done)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fatal_io_error(39, file.unit, file.path);
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

// Moves the unread bytes to the front and fills the rest of the buffer.
// Returns false when the file had nothing more.
bool refill(SequentialReader& reader)
{
    std::size_t left = reader.end - reader.begin;
    if (left > 0 && reader.begin > 0)
        std::memmove(reader.buffer.data(), reader.buffer.data() + reader.begin, left);
    reader.begin = 0;
    reader.end = left;
    std::size_t got = read_at(*reader.file, reader.buffer.data() + left, reader.buffer.size() - left,
                              reader.position);
    reader.end += got;
    reader.position += int64_t(got);
    return got > 0;
}

} // namespace

ResultFile open_existing_result_file(const std::string& path, int unit)
{
    return open_result_file(path, unit, O_RDONLY);
}

ResultFile open_or_create_result_file(const std::string& path, int unit)
{
    // Read-only when it exists, so that a write-protected file still opens.
    if (::access(path.c_str(), F_OK) == 0)
        return open_result_file(path, unit, O_RDONLY);
    return open_result_file(path, unit, O_RDONLY | O_CREAT);
}

void close_result_file(ResultFile& file)
{
    if (file.descriptor >= 0)
        ::close(file.descriptor);
    file.descriptor = -1;
}

void require_fixed_records(const ResultFile& file, int64_t count, int64_t record_bytes)
{
    if (count <= 0)
        return;
    int64_t needed = 0;
    if (__builtin_mul_overflow(count, record_bytes, &needed) || needed > file.size)
        fatal_io_error(36, file.unit, file.path);
}

void read_fixed_record_front(const ResultFile& file, int64_t record, int64_t record_bytes, void* into,
                             std::size_t bytes)
{
    require_fixed_records(file, record, record_bytes);
    int64_t offset = (record - 1) * record_bytes;
    if (read_at(file, static_cast<char*>(into), bytes, offset) != bytes)
        fatal_io_error(36, file.unit, file.path);
}

void read_fixed_record_front(const ResultFile& file, RecordBlock& block, int64_t record, int64_t record_bytes,
                             void* into, std::size_t bytes)
{
    // Small enough that a lone record does not cost a large read.
    constexpr std::size_t block_bytes = std::size_t(64) << 10;
    require_fixed_records(file, record, record_bytes);
    const int64_t offset = (record - 1) * record_bytes;
    const bool held = offset >= block.offset && offset + int64_t(bytes) <= block.offset + int64_t(block.valid);
    if (!held) {
        if (block.bytes.size() < std::max(block_bytes, bytes))
            allocate_table([&] { block.bytes.assign(std::max(block_bytes, bytes), 0); });
        block.offset = offset;
        block.valid = read_at(file, block.bytes.data(), block.bytes.size(), offset);
        if (block.valid < bytes)
            fatal_io_error(36, file.unit, file.path);
    }
    std::memcpy(into, block.bytes.data() + (offset - block.offset), bytes);
}

void start_sequential_reader(SequentialReader& reader, const ResultFile& file, std::size_t minimum_take)
{
    reader.file = &file;
    reader.begin = reader.end = 0;
    reader.position = 0;
    std::size_t capacity = std::max(result_block_bytes, 2 * minimum_take);
    if (spare_buffer.size() >= capacity && spare_buffer.size() <= 2 * capacity) {
        reader.buffer.swap(spare_buffer);
        return;
    }
    allocate_table([&] { reader.buffer.assign(capacity, 0); });
}

void finish_sequential_reader(SequentialReader& reader)
{
    if (reader.buffer.size() > spare_buffer.size())
        reader.buffer.swap(spare_buffer);
    std::vector<char>().swap(reader.buffer);
    reader.begin = reader.end = 0;
}

const char* take_bytes(SequentialReader& reader, std::size_t n)
{
    // A refill reads until the buffer is full or the file ends, and the
    // buffer holds at least twice n, so one refill is enough.
    if (reader.end - reader.begin < n) {
        refill(reader);
        if (reader.end - reader.begin < n)
            return nullptr;
    }
    const char* bytes = reader.buffer.data() + reader.begin;
    reader.begin += n;
    return bytes;
}

std::size_t copy_bytes(SequentialReader& reader, void* into, std::size_t n)
{
    // Most takes lie in the buffer whole: the framed readers make one or two per record.
    if (reader.end - reader.begin >= n) {
        std::memcpy(into, reader.buffer.data() + reader.begin, n);
        reader.begin += n;
        return n;
    }
    char* out = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < n) {
        if (reader.begin == reader.end && !refill(reader))
            break;
        std::size_t part = std::min(n - done, reader.end - reader.begin);
        std::memcpy(out + done, reader.buffer.data() + reader.begin, part);
        reader.begin += part;
        done += part;
    }
    return done;
}

void skip_bytes(SequentialReader& reader, int64_t n)
{
    int64_t in_buffer = int64_t(reader.end - reader.begin);
    if (n <= in_buffer) {
        reader.begin += std::size_t(n);
        return;
    }
    // Past the buffer: forget it and go on from the new offset.
    reader.position += n - in_buffer;
    reader.begin = reader.end = 0;
}

int32_t begin_framed_record(SequentialReader& reader, std::size_t bytes)
{
    const ResultFile& file = *reader.file;
    int32_t count = 0;
    if (copy_bytes(reader, &count, 4) != 4)
        fatal_io_error(24, file.unit, file.path);
    if (count < 0)
        fatal_io_error(39, file.unit, file.path);
    if (std::size_t(count) < bytes)
        fatal_io_error(67, file.unit, file.path);
    // The count is never trusted beyond the file: its data and its trailing
    // count must still be there.
    const int64_t unread = file.size - (reader.position - int64_t(reader.end - reader.begin));
    if (int64_t(count) + 4 > unread)
        fatal_io_error(24, file.unit, file.path);
    return count;
}

void end_framed_record(SequentialReader& reader, int32_t count, void* into, std::size_t bytes)
{
    const ResultFile& file = *reader.file;
    if (copy_bytes(reader, into, bytes) != bytes)
        fatal_io_error(24, file.unit, file.path);
    skip_bytes(reader, int64_t(count) - int64_t(bytes) + 4);
}

void read_framed_record(SequentialReader& reader, void* into, std::size_t bytes)
{
    end_framed_record(reader, begin_framed_record(reader, bytes), into, bytes);
}

void check_table_size(int64_t count, int64_t each_bytes)
{
    int64_t bytes = 0;
    if (count < 0 || each_bytes < 0 || __builtin_mul_overflow(count, each_bytes, &bytes) ||
        uint64_t(bytes) > uint64_t(PTRDIFF_MAX))
        fatal_memory_error(179);
}

int64_t stored_record_count(int32_t entities, int32_t nsteps)
{
    if (entities <= 0)
        return 0;
    return int64_t(entities) * int64_t(std::max(nsteps, 1));
}
