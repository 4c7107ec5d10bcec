// Test fixture for the result files: a temporary working directory, the
// binary files written from per-entity, per-step values, the control data set
// directly, and a fatal-error handler that throws.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "results/fatal_error.h"
#include "results/result_files.h"
#include "results/result_records.h"
#include "results/shared_state.h"
#include "tests/support/temp_pattern.h"

// Carries the error number next to the message so tests can check both.
struct FatalError : std::runtime_error {
    int number;
    explicit FatalError(int n, const std::string& text) : std::runtime_error(text), number(n) {}
};

// Turns each fatal error into an exception so a test can catch it and go on.
inline void throwing_fatal_handler(int number, const std::string& text) { throw FatalError(number, text); }

// Bytes of a file under construction.
struct Bytes {
    std::string data;
    // Appends the value's four bytes in the machine's own byte order.
    void put_int(int32_t v) { data.append(reinterpret_cast<const char*>(&v), 4); }
    void put_float(float v) { data.append(reinterpret_cast<const char*>(&v), 4); }
    // Filler that the reader must not take for data.
    void put_filler(std::size_t words)
    {
        // Values 9999, 10000, ... differ from all test data, so filler read as data shows up in
        // the results.
        for (std::size_t i = 0; i < words; ++i)
            put_float(9999.0f + float(i));
    }
    // The record's byte count goes both before and after its data.
    void put_framed(const Bytes& record)
    {
        put_int(int32_t(record.data.size()));
        data += record.data;
        put_int(int32_t(record.data.size()));
    }
};

// The values of the five files, by entity and step; what the files hold.
struct ResultModel {
    // How many floats of each triple are written; it also scales the filler in u01, el and p
    // records.
    int32_t ndof = 2;
    std::vector<std::vector<int32_t>> incidences;              // per node: the ints of its nei.unf record
    std::vector<std::vector<std::array<float, 3>>> displacement; // [node][step]
    std::vector<std::array<int32_t, 2>> end_nodes;             // per element
    std::vector<std::vector<ElementRecord>> element;           // [element][step]
    std::vector<std::array<float, 3>> amplitude;               // per node (p.unf)
};

inline void write_file(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data.data(), std::streamsize(bytes.data.size()));
    // A failed ASSERT only leaves this helper; the test itself keeps running with the failure
    // recorded.
    ASSERT_TRUE(out.good()) << path;
}

inline Bytes nei_bytes(const ResultModel& m)
{
    Bytes file;
    for (const auto& ints : m.incidences) {
        Bytes record;
        for (int32_t e : ints)
            record.put_int(e);
        // One framed record per node holding exactly its integers, so a node with 3 integers gives
        // a 12-byte record.
        file.put_framed(record);
    }
    return file;
}

// Step-major: all nodes of step 0, then of step 1, ...
inline Bytes u01_bytes(const ResultModel& m)
{
    Bytes file;
    // The step count is taken from node 1; every node needs at least that many steps.
    const std::size_t steps = m.displacement.empty() ? 0 : m.displacement[0].size();
    for (std::size_t k = 0; k < steps; ++k)
        for (const auto& node : m.displacement) {
            for (int32_t j = 0; j < m.ndof; ++j)
                file.put_float(node[k][std::size_t(j)]);
            // Each record is ndof floats plus 7*ndof filler, 8*ndof words in all: 64 bytes for
            // ndof 2, and unframed.
            file.put_filler(std::size_t(7 * m.ndof));
        }
    return file;
}

inline Bytes elem0_bytes(const ResultModel& m)
{
    Bytes file;
    for (const auto& nodes : m.end_nodes) {
        Bytes record;
        record.put_int(nodes[0]);
        record.put_int(nodes[1]);
        // Two end nodes plus 4 filler words make a 24-byte framed record.
        record.put_filler(4);
        file.put_framed(record);
    }
    return file;
}

inline Bytes el_bytes(const ResultModel& m)
{
    Bytes file;
    const std::size_t steps = m.element.empty() ? 0 : m.element[0].size();
    for (std::size_t k = 0; k < steps; ++k)
        for (const auto& element : m.element) {
            const ElementRecord& r = element[k];
            for (int32_t j = 0; j < m.ndof; ++j)
                file.put_float(r.direction[j]);
            file.put_float(r.item_1);
            file.put_float(r.axial_force);
            // item_3 is the one integer field of the record.
            file.put_int(r.item_3);
            file.put_float(r.item_4);
            file.put_float(r.item_5);
            file.put_float(r.item_6);
            file.put_float(r.item_7);
            // With the 7 fields above, a record is 4*ndof+28 words: 144 bytes for ndof 2.
            file.put_filler(std::size_t(3 * m.ndof + 21));
        }
    return file;
}

inline Bytes p_bytes(const ResultModel& m)
{
    Bytes file;
    for (const auto& a : m.amplitude) {
        // The amplitudes sit between ndof and 6*ndof filler words: 8*ndof words per node, 64 bytes
        // for ndof 2.
        file.put_filler(std::size_t(m.ndof));
        for (int32_t j = 0; j < m.ndof; ++j)
            file.put_float(a[std::size_t(j)]);
        file.put_filler(std::size_t(6 * m.ndof));
    }
    return file;
}

// A fresh working directory (ending with '/') and the throwing handler;
// restores the default block size afterwards.
class ResultFilesTest : public ::testing::Test {
public:
    std::string dir;

    void SetUp() override
    {
        set_fatal_error_handler(throwing_fatal_handler);
        std::string pattern_text = temp_pattern("result_files_");
        char* pattern = pattern_text.data();
        // mkdtemp replaces the pattern's characters in place, so pattern_text holds the new
        // directory name afterwards.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
        // Resets every global table and counter, so no state carries over from an earlier test.
        control_data = ControlData{};
        restraint_flags.clear();
        elastic_constants.clear();
        discard_result_tables();
        support_count = 0;
        // Saved so a test may change the block size and TearDown can put it back.
        saved_block_bytes = result_block_bytes;
    }

    void TearDown() override
    {
        result_block_bytes = saved_block_bytes;
        std::filesystem::remove_all(dir);
        // Drops the throwing handler once the test is over.
        set_fatal_error_handler(nullptr);
    }

    // with_p false leaves out p.unf.
    void write_all(const ResultModel& m, bool with_p = true)
    {
        write_file(dir + "nei.unf", nei_bytes(m));
        write_file(dir + "u01.unf", u01_bytes(m));
        write_file(dir + "elem0.unf", elem0_bytes(m));
        write_file(dir + "el.unf", el_bytes(m));
        if (with_p)
            write_file(dir + "p.unf", p_bytes(m));
    }

    // Sizes the restraint and elastic tables for the control data; all zero.
    void clear_supports()
    {
        // Negative counts are taken as zero, so the tables are then empty.
        const std::size_t n = std::size_t(std::max(control_data.nnodes, 0)) * std::size_t(std::max(control_data.ndof, 0));
        restraint_flags.assign(n, 0);
        elastic_constants.assign(n, 0.0f);
    }
    void set_restraint(int32_t node, int32_t direction, int32_t flag)
    {
        // Node and direction are counted from 1; entries are stored direction by direction, each
        // block nnodes long, so nnodes must still be the value the tables were sized with.
        restraint_flags[std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1)] = flag;
    }
    void set_elastic(int32_t node, int32_t direction, float constant)
    {
        elastic_constants[std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1)] = constant;
    }

private:
    std::size_t saved_block_bytes = 0;
};

// Copies the float's four bytes into an integer, which tells apart values that compare equal, such
// as 0.0f and -0.0f.
inline uint32_t bits_of(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
