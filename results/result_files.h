// Reading the solver's binary result files: framed records (a 32-bit byte
// count, the data, the count again) and fixed records (one length, reached by
// record number), both through large buffered sequential reads. Every failure
// ends in a fatal I/O error that names the unit and the file's full path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Size of the block a sequential reader fills at once. Tests lower it to
// exercise the block and chunk boundaries.
extern std::size_t result_block_bytes;

struct ResultFile {
    int descriptor = -1;
    std::string path;  // full path, as the error texts name it
    int unit = 0;      // the unit number the error texts name
    int64_t size = 0;  // bytes, taken when the file is opened
};

// An existing file: missing is error 29, any other failure to open error 39.
ResultFile open_existing_result_file(const std::string& path, int unit);
// Opens the file, creating it empty when it does not exist.
ResultFile open_or_create_result_file(const std::string& path, int unit);
void close_result_file(ResultFile& file);

// Error 36 unless records 1..count of record_bytes each lie whole inside the
// file (a record cut short by the end of the file counts as missing).
void require_fixed_records(const ResultFile& file, int64_t count, int64_t record_bytes);
// The first `bytes` bytes of fixed record `record` (numbered from 1); the
// record must lie whole inside the file (error 36 otherwise).
void read_fixed_record_front(const ResultFile& file, int64_t record, int64_t record_bytes, void* into,
                             std::size_t bytes);

// The same through one block of the file kept between calls: records that
// lie close together cost one read for all of them instead of one each.
struct RecordBlock {
    std::vector<char> bytes;  // sized by the first read
    int64_t offset = 0;       // file offset of bytes[0]
    std::size_t valid = 0;    // bytes read into it
};
void read_fixed_record_front(const ResultFile& file, RecordBlock& block, int64_t record, int64_t record_bytes,
                             void* into, std::size_t bytes);

// Front-to-back reader over one file with one reused buffer.
struct SequentialReader {
    const ResultFile* file = nullptr;
    std::vector<char> buffer;
    std::size_t begin = 0;  // next unread byte in buffer
    std::size_t end = 0;    // end of valid bytes in buffer
    int64_t position = 0;   // file offset of buffer[end]
};

// minimum_take: the largest take_bytes the caller will ask for.
void start_sequential_reader(SequentialReader& reader, const ResultFile& file, std::size_t minimum_take);
// Hands the buffer on to the next reader started; the reader is empty after.
void finish_sequential_reader(SequentialReader& reader);
// n contiguous bytes (n no larger than minimum_take), or nullptr when the file
// ends first. A read failure is error 39.
const char* take_bytes(SequentialReader& reader, std::size_t n);
// Copies up to n bytes; returns how many the file still held.
std::size_t copy_bytes(SequentialReader& reader, void* into, std::size_t n);
void skip_bytes(SequentialReader& reader, int64_t n);

// Reads the next framed record: its first `bytes` bytes go to `into`, the rest
// of its data and the trailing count are skipped (the count is not checked).
// No record left, or a record cut short by the end of the file (its data or
// its trailing count): error 24. A record holding fewer than `bytes` bytes:
// error 67. A negative count (a record continued over several segments, which
// these files never hold): error 39.
void read_framed_record(SequentialReader& reader, void* into, std::size_t bytes);
// The same in two halves, so that a caller gives a record's items room only
// once its count has passed these checks: the count, read and checked as
// above; then the items, taken from the record begun.
int32_t begin_framed_record(SequentialReader& reader, std::size_t bytes);
void end_framed_record(SequentialReader& reader, int32_t count, void* into, std::size_t bytes);

// Table allocation: error 179 when count x each_bytes overflows, error 41
// when the memory cannot be had. Run `allocate` through allocate_table.
void check_table_size(int64_t count, int64_t each_bytes);
template <class Allocate>
void allocate_table(Allocate allocate);

// Fixed-record count of an entity over the stored steps read: the step-0
// records are read also when nsteps is 0 or less. Overflow gives a count no
// file can hold.
int64_t stored_record_count(int32_t entities, int32_t nsteps);

#include <new>
#include <stdexcept>
#include "results/fatal_error.h"

template <class Allocate>
void allocate_table(Allocate allocate)
{
    try {
        allocate();
    } catch (const std::bad_alloc&) {
        fatal_memory_error(41);
    } catch (const std::length_error&) {
        fatal_memory_error(179);
    }
}
