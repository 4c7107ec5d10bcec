// Fuzz target: framed-record files read through the real readers, held to a
// plain front-to-back reading of the same bytes.
//
// Input: byte 0 picks the reader (0 nei.unf through read_node_incidences,
// 1 elem0.unf through read_element_end_nodes, 2 raw framed reads of varying
// sizes), byte 1 the number of records (0..31), byte 2 maxinc or the raw
// read size (0..63), byte 3 nelem for the incidence check or the raw size
// step, byte 4 the block size; the rest is the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "results/result_files.h"
#include "results/result_scans.h"
#include "results/shared_state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/reference_load.h"

namespace {

// Input header fields as LLVMFuzzerTestOneInput reduces them: mode 0..2, records 0..31,
// size_choice 0..63, and step_choice and block_choice taken as the raw bytes 3 and 4. Each mode
// reads only the fields it needs.
struct Header {
    int mode = 0;
    int32_t records = 0;
    int32_t size_choice = 0;
    int32_t step_choice = 0;
    uint8_t block_choice = 0;
};

constexpr std::size_t header_bytes = 5;

// The error the reader must end in (its number, unit 1 or 2, bare file name),
// or none.
struct Expectation {
    bool fails = false;
    int number = 0;
    int unit = 0;
    const char* file = "";
};

// Holds the real reader's outcome to the plain reading. Where that reading succeeds, the reader
// must too. Where it fails, the reader must fail with an error that compare_error accepts, matched
// on number, unit and file name in the scratch directory.
void hold_to(const Expectation& want, bool ran, const FuzzFatalError& error)
{
    show_outcome(ran ? "read" : error.what());
    if (!want.fails) {
        fuzz_check(ran, std::string("the reader failed where a plain reading succeeds: ") + error.what());
        return;
    }
    fuzz_check(!ran, std::string("the reader succeeded where a plain reading ends in error ") +
                         std::to_string(want.number) + " on " + want.file);
    const std::string difference =
        compare_error(ExpectedError{want.number, want.unit, want.file}, error, fuzz_directory());
    fuzz_check(difference.empty(), difference);
}

void fuzz_incidences(const Header& h, const std::string& file)
{
    control_data.nnodes = h.records;
    // maxinc is 0..15 and nelem 0..31, so a slot value is in range only from 0 to nelem. With
    // maxinc 0 each record is still read, asking for 0 bytes.
    control_data.maxinc = h.size_choice % 16;
    control_data.nelem = h.step_choice % 32;
    write_scratch_file("nei.unf", file);

    Expectation want{false, 0, 1, "nei.unf"};
    std::vector<std::vector<int32_t>> slots(std::size_t(h.records), std::vector<int32_t>(std::size_t(control_data.maxinc)));
    FramedCursor cursor{&file, 0};
    for (std::vector<int32_t>& node : slots) {
        // Each record must carry at least 4 x maxinc bytes. A failing status becomes the expected
        // error number, and an element outside 0..nelem the data error 0, both on unit 1.
        const int status = reference_framed_read(cursor, node.data(), 4 * node.size());
        if (status != framed_read_ok) {
            want.fails = true;
            want.number = status;
            break;
        }
        bool in_range = true;
        for (int32_t e : node)
            in_range = in_range && e >= 0 && e <= control_data.nelem;
        if (!in_range) {
            want.fails = true;
            want.number = 0;
            break;
        }
    }

    FuzzFatalError error(0, "");
    const bool ran = run_guarded([] { read_node_incidences(fuzz_directory()); }, error);
    hold_to(want, ran, error);
    if (!ran)
        return;
    fuzz_check(node_table.size() == slots.size(), "node_table is not nnodes long");
    for (std::size_t m = 0; m < slots.size(); ++m)
        fuzz_check(node_table[m].incident_elements == slots[m], "node " + std::to_string(m + 1) + ": wrong incidences");
}

void fuzz_end_nodes(const Header& h, const std::string& file)
{
    control_data.nelem = h.records;
    write_scratch_file("elem0.unf", file);

    Expectation want{false, 0, 2, "elem0.unf"};
    std::vector<std::array<int32_t, 6>> records(std::size_t(h.records));
    FramedCursor cursor{&file, 0};
    for (auto& items : records) {
        // Each element record yields 24 bytes, six int32 items; only the first two, the end nodes,
        // are checked against element_table.
        const int status = reference_framed_read(cursor, items.data(), sizeof items);
        if (status != framed_read_ok) {
            want.fails = true;
            want.number = status;
            break;
        }
    }

    FuzzFatalError error(0, "");
    const bool ran = run_guarded([] { read_element_end_nodes(fuzz_directory()); }, error);
    hold_to(want, ran, error);
    if (!ran)
        return;
    fuzz_check(element_table.size() == records.size(), "element_table is not nelem long");
    for (std::size_t e = 0; e < records.size(); ++e)
        fuzz_check(element_table[e].node1 == records[e][0] && element_table[e].node2 == records[e][1],
                   "element " + std::to_string(e + 1) + ": wrong end nodes");
}

// Up to 64 reads of sizes (size_choice + i x step_choice) mod 64.
void fuzz_raw_reads(const Header& h, const std::string& file)
{
    write_scratch_file("nei.unf", file);
    // Example: size_choice 8 and step_choice 3 ask for 8, 11, 14 bytes and so on, wrapping at 64;
    // step_choice 0 asks for the same size 64 times.
    const auto wanted = [&](int i) { return std::size_t((h.size_choice + i * h.step_choice) % 64); };
    FramedCursor cursor{&file, 0};
    FuzzFatalError error(0, "");
    ResultFile opened;
    const bool opens = run_guarded([&] { opened = open_existing_result_file(fuzz_directory() + "nei.unf", 1); }, error);
    fuzz_check(opens, std::string("an existing file does not open: ") + error.what());
    SequentialReader reader;
    start_sequential_reader(reader, opened, 0);
    bool failed = false;
    // Both sides read the same file in step: the reference from a cursor, the real one through a
    // sequential reader using the block size set from the header. The loop stops at the first
    // fatal error.
    for (int i = 0; i < 64 && !failed; ++i) {
        char want[64], got[64];
        const int status = reference_framed_read(cursor, want, wanted(i));
        const bool ran = run_guarded([&] { read_framed_record(reader, got, wanted(i)); }, error);
        hold_to(Expectation{status != framed_read_ok, status, 1, "nei.unf"}, ran, error);
        failed = !ran;
        // A read that ran could only pass hold_to if the plain reading also succeeded, so want is
        // filled whenever the bytes are compared.
        if (!failed)
            fuzz_check(std::memcmp(want, got, wanted(i)) == 0, "raw read " + std::to_string(i + 1) + ": wrong bytes");
    }
    finish_sequential_reader(reader);
    // run_guarded already closed the descriptors into the scratch directory after the fatal error,
    // so the stale number is cleared before close_result_file.
    if (failed)
        opened.descriptor = -1;  // closed with the other leftovers of the fatal error
    close_result_file(opened);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < header_bytes)
        return 0;
    reset_shared_state();
    // Removing the six working-directory files keeps the files of one input from being read by the
    // next, whatever mode wrote them.
    remove_scratch_files();
    const Header h{data[0] % 3, data[1] % 32, data[2] % 64, data[3], data[4]};
    result_block_bytes = block_bytes_choice(h.block_choice);
    const std::string file(reinterpret_cast<const char*>(data + header_bytes), size - header_bytes);
    if (h.mode == 0)
        fuzz_incidences(h, file);
    else if (h.mode == 1)
        fuzz_end_nodes(h, file);
    else
        fuzz_raw_reads(h, file);
    return 0;
}
