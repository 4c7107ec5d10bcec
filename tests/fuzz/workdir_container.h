// The input of the whole-load target: a small container of working-directory
// files. Byte 0 picks the readers' block size; then sections follow, each one
// byte naming the file (its value modulo 6, in the order of
// workdir_file_names), two bytes of little-endian length and the file's bytes
// (cut short by the end of the input). A later section of the same file
// replaces the earlier one; a file without a section is absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/fuzz/fuzz_support.h"

struct WorkdirFiles {
    uint8_t block_choice = 0;
    std::optional<std::string> file[workdir_file_count];
};

inline WorkdirFiles unpack_workdir(const uint8_t* data, std::size_t size)
{
    WorkdirFiles files;
    if (size == 0)
        return files;
    files.block_choice = data[0];
    std::size_t at = 1;
    while (at + 3 <= size) {
        const int which = data[at] % workdir_file_count;
        const std::size_t length = std::size_t(data[at + 1]) | std::size_t(data[at + 2]) << 8;
        at += 3;
        const std::size_t taken = length < size - at ? length : size - at;
        files.file[which] = std::string(reinterpret_cast<const char*>(data + at), taken);
        at += taken;
    }
    return files;
}

// Files longer than a section holds do not fit the container.
inline std::string pack_workdir(const WorkdirFiles& files)
{
    std::string out(1, char(files.block_choice));
    for (int i = 0; i < workdir_file_count; ++i) {
        if (!files.file[i])
            continue;
        const std::string& bytes = *files.file[i];
        if (bytes.size() > 0xffff)
            throw std::length_error(std::string(workdir_file_names[i]) + " is too large for a fuzz input");
        out += char(i);
        out += char(bytes.size() & 0xff);
        out += char(bytes.size() >> 8);
        out += bytes;
    }
    return out;
}

// Writes the present files into the scratch directory and removes the others.
inline void write_workdir_files(const WorkdirFiles& files)
{
    remove_scratch_files();
    for (int i = 0; i < workdir_file_count; ++i)
        if (files.file[i])
            write_scratch_file(workdir_file_names[i], *files.file[i]);
}
