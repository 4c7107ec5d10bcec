// One front-to-back pass over a step-major file of fixed records (all
// entities of step 0, then of step 1, ...), read in chunks of whole records
// that fit a reader block. Both result scans share it so that each file is
// read once, sequentially, whatever its size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "results/fatal_error.h"
#include "results/result_files.h"

// For step k = 0 .. steps_read-1: on_chunk(first, count, records, k) for each
// chunk of entities first .. first+count-1 (records back to back), then
// on_step_end(k). A record missing from the file is error 36 on its unit.
template <class OnChunk, class OnStepEnd>
void pass_over_steps(const ResultFile& file, int32_t entities, int64_t record_bytes, int32_t steps_read,
                     OnChunk on_chunk, OnStepEnd on_step_end)
{
    const int32_t chunk =
        entities == 0 ? 1
                      : int32_t(std::clamp<int64_t>(int64_t(result_block_bytes / 4) / record_bytes, 1, entities));
    SequentialReader reader;
    start_sequential_reader(reader, file, std::size_t(chunk * record_bytes));
    for (int32_t k = 0; k < steps_read; ++k) {
        for (int32_t first = 1; first <= entities; first += chunk) {
            const int32_t count = std::min(chunk, entities - first + 1);
            const char* records = take_bytes(reader, std::size_t(count * record_bytes));
            if (!records)
                fatal_io_error(36, file.unit, file.path);
            on_chunk(first, count, records, k);
        }
        on_step_end(k);
    }
    finish_sequential_reader(reader);
}
