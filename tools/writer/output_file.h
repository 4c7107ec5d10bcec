// A file written through one large buffer, for the writer's own use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OutputFile {
    std::string path;
    int fd = -1;
    std::vector<char> buffer;
    std::size_t used = 0;
    int64_t bytes_written = 0;
};

// Creates or replaces the file; throws std::runtime_error naming it.
void open_output(OutputFile& file, const std::string& path, std::size_t buffer_bytes = std::size_t(8) << 20);
void write_output(OutputFile& file, const void* data, std::size_t bytes);
// Flushes the buffer and closes; a failed write or close throws.
void close_output(OutputFile& file);

// Writes a whole small file at once.
void write_whole_file(const std::string& path, const std::string& bytes);

// Creates the directory (and its parents) when missing.
void make_directory(const std::string& path);
// directory + "/" + name, without doubling the separator.
std::string path_in(const std::string& directory, const std::string& name);
