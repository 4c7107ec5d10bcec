// An entity-by-entity model of the load, written straight from the file
// layouts and kept apart from the loader's block-wise scans: the tables the
// loader must build from the same files, or the fatal error it must end in.
// The fuzz targets hold the loader to it, so that a wrong number or a wrong
// error shows as well as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/shared_state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/workdir_container.h"

// A framed-record file read front to back.
struct FramedCursor {
    const std::string* bytes = nullptr;
    uint64_t position = 0;
};

constexpr int framed_read_ok = -1;

// The next record's first `bytes` bytes into `into`: framed_read_ok, or the
// error number the read must end in (24 no record left, or one cut short by
// the end of the file before its trailing count; 67 a record shorter than
// `bytes`; 39 a negative count).
int reference_framed_read(FramedCursor& cursor, void* into, std::size_t bytes);

struct ExpectedError {
    int number = 0;  // 0: a data error, a value outside what the program handles
    int unit = 0;
    std::string file;  // bare name in the working directory
};

struct ReferenceLoad {
    std::optional<ExpectedError> error;
    std::vector<NodeExtremes> nodes;
    std::vector<ElementExtremes> elements;
    std::vector<SupportExtremes> supports;  // nrestr + nelast slots
};

// The result files' side of a load, from control_data, restraint_flags and
// elastic_constants as read, and the files as written.
ReferenceLoad reference_load(const WorkdirFiles& files);

// Empty when `got` is the expected fatal error for files in `directory`,
// else what differs.
std::string compare_error(const ExpectedError& expected, const FuzzFatalError& got, const std::string& directory);

// Empty when node_table, element_table, support_table and support_count
// hold the reference's values bit for bit, else the first difference.
std::string compare_tables(const ReferenceLoad& reference);
