// A small valid working directory written with the writer, the damages a
// case applies to it, and what the results side of a load (the control file,
// then the five result files) makes of the damaged directory: a fatal I/O
// error naming number, unit and file, a data error naming file and value, or
// tables to check.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "results/control_file.h"
#include "results/fatal_error.h"
#include "results/result_files.h"
#include "results/result_loading.h"
#include "results/shared_state.h"
#include "tests/results/result_fixture.h"
#include "tools/writer/workdir_writer.h"
#include "tests/support/temp_pattern.h"

// 3 nodes, 2 elements, ndof 2, maxinc 2, 3 steps of 0.1 s, load law 1.
// Node 1 is restrained and takes element 1 in slot 1; node 3 is elastic and
// takes element 2 in slot 2. Displacements are k+1 in X and -(k+1) in Y at
// step k; every element has direction (1, 0), axial force k+1 and stress k+1.
//
// Bytes: nei.unf 3 records of 16, elem0.unf 2 of 32, u01.unf 9 of 64,
// el.unf 6 of 144, p.unf 3 of 64.
inline WorkdirModel small_model()
{
    WorkdirModel m;
    WorkdirControl& c = m.control;
    c.nnodes = 3;
    c.nelem = 2;
    c.ndof = 2;
    c.maxinc = 2;
    c.nsteps = 3;
    c.dt = 0.1f;
    c.load_law = 1;
    c.omega = 2.0f;
    c.restraints = {{1, {1, 1, 0}}};
    c.elastics = {{3, {0.0f, 5.0f, 0.0f}}};
    size_model(m);
    m.incidences = {{1, 0}, {1, 2}, {0, 2}};
    m.node1 = {1, 2};
    m.node2 = {2, 3};
    for (int32_t k = 0; k < 3; ++k) {
        for (int32_t n = 1; n <= 3; ++n) {
            displacement_at(m, k, n, 1) = float(k + 1);
            displacement_at(m, k, n, 2) = -float(k + 1);
        }
        for (int32_t e = 1; e <= 2; ++e) {
            ElementStep& s = element_step_at(m, k, e);
            s.direction[0] = 1.0f;
            s.axial_force = float(k + 1);
            s.stress = float(k + 1);
        }
    }
    load_amplitude_at(m, 3, 1) = 1.0f;
    load_amplitude_at(m, 3, 2) = 2.0f;
    return m;
}

// What a case expects. An I/O error: number, unit and file name; a data
// error: file name and problem text; a load that ends: a check of the tables.
struct Outcome {
    int number = 0;
    int unit = 0;
    std::string file;
    std::string problem;
    std::function<void()> check;
};

inline Outcome io_error(int number, int unit, const std::string& file) { return {number, unit, file, "", {}}; }
inline Outcome data_error(const std::string& file, const std::string& problem) { return {0, 0, file, problem, {}}; }
inline Outcome loads(std::function<void()> check) { return {0, 0, "", "", std::move(check)}; }

// The working directory of one case, written from small_model().
struct Workdir {
    std::string dir;  // ends with '/'
    WorkdirModel model = small_model();

    void rewrite() { write_workdir(dir, model); }
    std::string path(const std::string& name) const { return dir + name; }

    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }
    // The file keeps its first `bytes` bytes.
    void keep(const std::string& name, std::uintmax_t bytes) const
    {
        ASSERT_LT(bytes, std::filesystem::file_size(path(name))) << name;
        std::filesystem::resize_file(path(name), bytes);
    }
    void drop_last_byte(const std::string& name) const { keep(name, std::filesystem::file_size(path(name)) - 1); }
    // A 32-bit little-endian value written over the file at byte `offset`.
    void put_int(const std::string& name, std::size_t offset, int32_t value) const
    {
        std::string bytes = read(name);
        ASSERT_LE(offset + 4, bytes.size()) << name;
        std::memcpy(&bytes[offset], &value, 4);
        write(name, bytes);
    }
    // The lines of comdin.dat (from 0), edited and written back.
    void edit_comdin(const std::function<void(std::vector<std::string>&)>& edit) const
    {
        std::istringstream in(read("comdin.dat"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        edit(lines);
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        write("comdin.dat", out);
    }
    void set_comdin_line(std::size_t index, const std::string& text) const
    {
        edit_comdin([&](std::vector<std::string>& lines) { lines.at(index) = text; });
    }
    void remove_comdin_line(std::size_t index) const
    {
        edit_comdin([&](std::vector<std::string>& lines) { lines.erase(lines.begin() + std::ptrdiff_t(index)); });
    }
    // An empty directory where the file was.
    void directory_in_place_of(const std::string& name) const
    {
        std::filesystem::remove(path(name));
        std::filesystem::create_directory(path(name));
    }
    // A named pipe with no writer: an open that waits for one never returns.
    void pipe_in_place_of(const std::string& name) const
    {
        std::filesystem::remove(path(name));
        ASSERT_EQ(::mkfifo(path(name).c_str(), 0644), 0) << path(name);
    }
};

// Lines of comdin.dat as the writer lays out the small model.
enum ComdinLine : std::size_t { counts_line = 0, restraint_line = 1, elastic_line = 2, nsteps_line = 4, group_7_line = 6 };

// The results side of a load, as load_working_directory runs it.
inline void load_results(const std::string& dir)
{
    read_control_file(1, dir);
    read_result_files(dir, nullptr);
}

// The fatal error text of a load of dir, or "" when the load ends.
inline std::string load_error_text(const std::string& dir)
{
    try {
        load_results(dir);
    } catch (const FatalError& e) {
        return e.what();
    }
    return "";
}

inline std::string expected_text(const Outcome& expected, const std::string& dir)
{
    if (expected.number != 0)
        return fatal_error_text(expected.number, expected.unit, dir + expected.file);
    if (!expected.file.empty())
        return "Invalid data in file " + dir + expected.file + ": " + expected.problem;
    return "";
}

// Bytes of every file in the directory and below it.
inline std::uintmax_t bytes_of_files(const std::string& dir)
{
    std::uintmax_t sum = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            sum += entry.file_size();
    return sum;
}

// A fresh directory per case, the throwing handler, and the shared state of
// the previous case released so that a case starts from nothing.
class BadWorkdirTest : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override
    {
        set_fatal_error_handler(throwing_fatal_handler);
        std::string pattern_text = temp_pattern("bad_workdir_");
        char* pattern = pattern_text.data();
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        saved_block_bytes = result_block_bytes;
    }
    void TearDown() override
    {
        result_block_bytes = saved_block_bytes;
        std::filesystem::remove_all(root);
        set_fatal_error_handler(nullptr);
    }

    // A new directory holding the small model.
    Workdir fresh_workdir(int number)
    {
        Workdir w;
        w.dir = root + "/case" + std::to_string(number) + "/";
        w.rewrite();
        return w;
    }

    static void release_shared_state()
    {
        control_data = ControlData{};
        std::vector<int32_t>().swap(restraint_flags);
        std::vector<float>().swap(elastic_constants);
        discard_result_tables();
        support_count = 0;
    }

private:
    std::size_t saved_block_bytes = 0;
};
