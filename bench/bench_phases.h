// What the load benchmark is made of: the phases it times, each run in a forked
// child so that its peak memory is its own, and the digests that show the
// load core and the literal order found the same extremes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "results/shared_state.h"

struct PhaseResult {
    bool ok = false;
    double seconds = 0;
    int64_t bytes_read = 0;      // rchar of /proc/self/io over the phase
    int64_t read_calls = 0;      // syscr over the phase
    int64_t peak_rss_kb = 0;     // VmHWM at the end of the phase
    int64_t start_rss_kb = 0;    // VmRSS when the phase began
    int64_t table_bytes = 0;     // what the phase's result tables hold
    int64_t bar_stores = 0;      // progress positions stored
    uint64_t digest = 0;         // of the result tables
};

// What a phase reports back besides what the runner measures.
struct PhaseOutput {
    int64_t table_bytes = 0;
    int64_t bar_stores = 0;
    uint64_t digest = 0;
};

// Runs the phase in a forked child and collects its figures; ok is false
// when the child failed (its message is on stderr). summarize runs after
// the clock has stopped (digests of the tables, their sizes).
PhaseResult run_phase(const std::function<PhaseOutput()>& phase,
                      const std::function<void(PhaseOutput&)>& summarize = {});

// Runs body in a forked child, which fills `bytes` bytes at result; they
// come back into result here. False when the child failed.
bool run_in_child(const std::function<void(void* result)>& body, void* result, std::size_t bytes);

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when absent.
int64_t status_kb(const char* key);

// Reads each file front to back into one reused buffer; returns the bytes.
int64_t floor_read(const std::vector<std::string>& paths, std::vector<char>& buffer);

// One plain write of the bytes into the file, created or truncated, then
// closed; throws with the reason when any step fails.
void floor_write(const std::string& path, const std::vector<char>& bytes);

// The reference order: every record reached by its number, one pread each,
// entity by entity over the step-major files. Fills the given tables from
// the already read control file; throws std::runtime_error on a short file.
// stride > 1 scans only every stride-th node, element and support slot
// (numbers 1, 1+stride, ...), all steps each, so that large sizes stay quick.
struct LiteralTables {
    std::vector<NodeExtremes> nodes;
    std::vector<ElementExtremes> elements;
    std::vector<SupportExtremes> supports;
};
void literal_load(const std::string& directory, LiteralTables& tables, int32_t stride);

// A digest of the tables over the fields the load fills, taking every
// stride-th node, element and support slot (the incidences of all nodes).
uint64_t tables_digest(const std::vector<NodeExtremes>& nodes, const std::vector<ElementExtremes>& elements,
                       const std::vector<SupportExtremes>& supports, int32_t stride);
int64_t tables_bytes(const std::vector<NodeExtremes>& nodes, const std::vector<ElementExtremes>& elements,
                     const std::vector<SupportExtremes>& supports);

// The progress bar as the load handler drives it: 16-bit positions, a store
// only when the position changes.
struct ProgressBar {
    int64_t total = 0;
    int32_t range_max = 0;
    int32_t position = -1;
    int64_t stores = 0;
};
void start_progress_bar(ProgressBar& bar, int64_t total);
void report_progress(ProgressBar& bar, int64_t count);
