// The viewer's own copy of a file's bytes, read once when it opens. A copy
// rather than a mapping: a file shortened or removed afterwards can neither
// change what is shown nor end the viewer with a bus error.
#pragma once

#include <cstdint>
#include <string>

class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    const char* data() const { return data_ ? data_ : ""; }
    int64_t size() const { return size_; }

    // Room for size bytes, untouched yet; false when there is no memory.
    bool allocate(int64_t size);
    char* writable() { return data_; }
    void set_size(int64_t size) { size_ = size; }

private:
    char* data_ = nullptr;
    int64_t size_ = 0;
    int64_t capacity_ = 0;
};

// Reads the regular file at path whole. False, with the reason in words
// ("No such file or directory", "it is a directory"), when it cannot. A file
// that shrinks while it is read gives the bytes it still had.
bool read_file_bytes(const std::string& path, FileBytes& bytes, std::string& reason);
