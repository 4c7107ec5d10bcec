/*
 * Writes files through a memory buffer over a POSIX descriptor: open_output creates or truncates
 * the file and sizes the buffer, write_output collects bytes, and close_output flushes and closes,
 * in that order. bytes_written counts only bytes handed to write(), so it lags until a flush. Each
 * failure throws std::runtime_error with the path and the errno text.
 */
#include "tools/writer/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path)
{
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

void write_all(OutputFile& file, const char* data, std::size_t bytes)
{
    while (bytes > 0) {
        // write may take only part of the data or be interrupted, so the loop advances by what was
        // taken and retries on EINTR.
        ssize_t n = ::write(file.fd, data, bytes);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write", file.path);
        }
        data += n;
        bytes -= std::size_t(n);
        file.bytes_written += n;
    }
}

}  // namespace

void open_output(OutputFile& file, const std::string& path, std::size_t buffer_bytes)
{
    file.path = path;
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file.fd < 0)
        fail("cannot create", path);
    file.buffer.assign(buffer_bytes, 0);
    file.used = 0;
    file.bytes_written = 0;
}

void write_output(OutputFile& file, const void* data, std::size_t bytes)
{
    const char* p = static_cast<const char*>(data);
    // Flushes the buffered bytes first so file order is kept; data at least as large as the whole
    // buffer then bypasses it.
    if (file.used + bytes > file.buffer.size()) {
        write_all(file, file.buffer.data(), file.used);
        file.used = 0;
        if (bytes >= file.buffer.size()) {
            write_all(file, p, bytes);
            return;
        }
    }
    std::memcpy(file.buffer.data() + file.used, p, bytes);
    file.used += bytes;
}

void close_output(OutputFile& file)
{
    write_all(file, file.buffer.data(), file.used);
    file.used = 0;
    // fd is cleared first, so the struct no longer holds the descriptor even when close fails and
    // throws.
    int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0)
        fail("cannot close", file.path);
}

void write_whole_file(const std::string& path, const std::string& bytes)
{
    OutputFile file;
    // One byte more than the content means it always fits, is copied once, and is written in a
    // single flush at close.
    open_output(file, path, bytes.size() + 1);
    write_output(file, bytes.data(), bytes.size());
    close_output(file);
}

void make_directory(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories reports no error for a path that already exists, so is_directory is what
    // rejects an existing non-directory.
    if (ec || !std::filesystem::is_directory(path))
        throw std::runtime_error("cannot create directory " + path + ": " + ec.message());
}

std::string path_in(const std::string& directory, const std::string& name)
{
    // An empty directory gives the bare name, relative to the current directory.
    if (directory.empty())
        return name;
    if (directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}
