// Writes a complete solver working directory: comdin.dat, the problem-title
// file and the five result files. Two ways in: a small model held in memory
// (test fixtures, examples), or a synthetic generator that streams large
// sizes step by step (benchmarks). Failures throw std::runtime_error naming
// the file; the writer is a tool, never part of the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RestraintRecord {
    int32_t node = 0;
    int32_t flags[3] = {0, 0, 0};  // directions 1..ndof at [0..ndof-1]
};

struct ElasticRecord {
    int32_t node = 0;
    float constants[3] = {0, 0, 0};
};

// Everything comdin.dat holds that the program uses; the values it does not
// use are written as zeros in their places.
struct WorkdirControl {
    int32_t nnodes = 0;
    int32_t nelem = 0;
    int32_t ndof = 3;
    int32_t maxinc = 0;
    std::vector<RestraintRecord> restraints;  // group 2, in this order
    std::vector<ElasticRecord> elastics;      // group 3, in this order
    int32_t load_law = 1;
    float dt = 0.01f;
    int32_t nsteps = 1;
    float omega = 0.0f;
    float phase = 0.0f;
    std::string title_file_path = "title.dat";  // relative to the directory, or absolute
    std::string length_unit = "m";
    std::string area_unit = "m2";
    std::string force_unit = "kN";
    std::string language_text = "English";
};

// One element's result items at one step (the front of its el.unf record).
struct ElementStep {
    float direction[3] = {0, 0, 0};
    float item_1 = 0;
    float axial_force = 0;
    int32_t item_3 = 0;
    float stress = 0;  // written into item_4 and item_6 alike
    float item_5 = 0;
    float item_7 = 0;
};

struct WorkdirModel {
    WorkdirControl control;
    // The title file: "//" comment lines first, then the title line.
    // write_title_file is false: no title file at all.
    bool write_title_file = true;
    std::vector<std::string> title_comments = {"// problem title"};
    std::string title = "Test problem";
    // Node m's incident elements at [m-1]; each list is written whole, so a
    // list longer than maxinc gives a record with extra integers.
    std::vector<std::vector<int32_t>> incidences;
    // Element e's end nodes at [e-1].
    std::vector<int32_t> node1, node2;
    // Node m at step k, direction i: [(k*nnodes + m-1)*ndof + i-1].
    std::vector<float> displacements;
    // Element e at step k: [k*nelem + e-1].
    std::vector<ElementStep> element_steps;
    // p.unf: node n, direction j at [(n-1)*ndof + j-1]. write_p_unf false: no p.unf.
    bool write_p_unf = true;
    std::vector<float> load_amplitudes;
};

// Sizes every per-node, per-element and per-step vector of the model from its
// control values (nsteps at least 1, as the program reads step 0 always),
// every value zero, every incidence list maxinc zeros.
void size_model(WorkdirModel& model);

// Index helpers into the model's vectors (numbers 1-based, steps 0-based).
float& displacement_at(WorkdirModel& model, int32_t step, int32_t node, int32_t direction);
ElementStep& element_step_at(WorkdirModel& model, int32_t step, int32_t element);
float& load_amplitude_at(WorkdirModel& model, int32_t node, int32_t direction);

// Creates the directory when missing and writes every file of the model.
void write_workdir(const std::string& directory, const WorkdirModel& model);

// The single files, for fixtures that need one of them alone or spoiled.
void write_control_file(const std::string& path, const WorkdirControl& control);
std::string control_file_text(const WorkdirControl& control);
void write_title_file(const std::string& path, const std::vector<std::string>& comments,
                      const std::string& title);

// Record layouts, in bytes.
inline int64_t u01_record_bytes(int32_t ndof) { return 32 * int64_t(ndof); }
inline int64_t el_record_bytes(int32_t ndof) { return 16 * int64_t(ndof) + 112; }
inline int64_t p_record_bytes(int32_t ndof) { return 32 * int64_t(ndof); }

// A framed record: 4-byte little-endian count, the data, the count again.
void append_framed_record(std::string& out, const void* data, uint32_t bytes);
// The front of an el.unf record, with the stress in item_4 and item_6, into
// a zeroed buffer of el_record_bytes(ndof).
void encode_element_record(char* record, int32_t ndof, const ElementStep& step);

// A large model made up from a seed: a ring-like frame with maxinc incident
// slots per node, every support_every-th node a support (alternately rigid and
// elastic), deterministic pseudo-random displacements, forces and stresses.
// Written step by step through large buffers: memory does not grow with nsteps.
struct SyntheticSize {
    int32_t nnodes = 10000;
    int32_t nelem = 10000;
    int32_t ndof = 3;
    int32_t nsteps = 1000;
    int32_t maxinc = 8;
    int32_t support_every = 20;  // 0: no supports
    int32_t load_law = 1;
    float dt = 0.001f;
    uint64_t seed = 1;
    float scale = 1.0f;  // displacements, forces, stresses and loads multiplied by it
};

// Bytes of the five result files the synthetic directory holds.
int64_t synthetic_result_bytes(const SyntheticSize& size);
// Writes the directory; returns the bytes of the result files written.
int64_t write_synthetic_workdir(const std::string& directory, const SyntheticSize& size);
// The control values the synthetic generator writes (supports included).
WorkdirControl synthetic_control(const SyntheticSize& size);

// A small realistic case: a 3D frame of 30 nodes (3 x 2 column lines, base and
// four floors) and 40 elements (24 columns, 16 beams), ndof 3, 200 steps of
// 0.01 s under a 1.25 Hz sine load ramped up over half a period; four base
// nodes rigidly restrained and two on elastic supports; units m, m2, kN. The
// response repeats every period after the ramp, so extremes recur.
WorkdirModel example_frame_model();
