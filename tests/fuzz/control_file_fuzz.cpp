// Fuzz target: the input bytes are comdin.dat, read as a load reads it.
// Every outcome is either a fatal error naming the file or control data the
// rest of the load can index safely. What was read, written out again by the
// working-directory writer, must read back exactly: every number to the bit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "results/control_file.h"
#include "results/shared_state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/writer/workdir_writer.h"

namespace {

// What the result readers and the support table rely on after a read.
void check_control_data()
{
    const ControlData& c = control_data;
    fuzz_check(c.ndof == 2 || c.ndof == 3, "ndof " + std::to_string(c.ndof) + " accepted");
    fuzz_check(c.nnodes >= 0 && c.nrestr >= 0 && c.nelast >= 0 && c.nelem >= 0 && c.maxinc >= 0,
               "a negative count accepted");
    const std::size_t entries = std::size_t(c.nnodes) * std::size_t(c.ndof);
    fuzz_check(restraint_flags.size() == entries, "restraint_flags is not nnodes x ndof");
    fuzz_check(elastic_constants.size() == entries, "elastic_constants is not nnodes x ndof");
}

struct ReadControl {
    ControlData control;
    std::vector<int32_t> flags;
    std::vector<float> constants;
};

template <std::size_t N>
std::string text_of(const FixedText<N>& text)
{
    return std::string(text.data(), N);
}

bool nonzero_bits(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return u != 0;
}

std::size_t entry(int32_t node, int32_t direction)
{
    return std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1);
}

// The records that rebuild the tables as read: one per node with a value
// (-0.0 included), then the last of them again, or zeros on node 1, up to
// the record count read.
std::vector<RestraintRecord> restraint_records()
{
    const ControlData& c = control_data;
    std::vector<RestraintRecord> records;
    for (int32_t n = 1; n <= c.nnodes; ++n) {
        RestraintRecord r;
        r.node = n;
        bool any = false;
        for (int32_t j = 1; j <= c.ndof; ++j) {
            r.flags[j - 1] = restraint_flags[entry(n, j)];
            any = any || r.flags[j - 1] != 0;
        }
        if (any)
            records.push_back(r);
    }
    const RestraintRecord filler = records.empty() ? RestraintRecord{1, {0, 0, 0}} : records.back();
    records.resize(std::max(records.size(), std::size_t(c.nrestr)), filler);
    return records;
}

std::vector<ElasticRecord> elastic_records()
{
    const ControlData& c = control_data;
    std::vector<ElasticRecord> records;
    for (int32_t n = 1; n <= c.nnodes; ++n) {
        ElasticRecord r;
        r.node = n;
        bool any = false;
        for (int32_t j = 1; j <= c.ndof; ++j) {
            r.constants[j - 1] = elastic_constants[entry(n, j)];
            any = any || nonzero_bits(r.constants[j - 1]);
        }
        if (any)
            records.push_back(r);
    }
    const ElasticRecord filler = records.empty() ? ElasticRecord{1, {0, 0, 0}} : records.back();
    records.resize(std::max(records.size(), std::size_t(c.nelast)), filler);
    return records;
}

WorkdirControl as_written()
{
    const ControlData& c = control_data;
    WorkdirControl w;
    w.nnodes = c.nnodes;
    w.nelem = c.nelem;
    w.ndof = c.ndof;
    w.maxinc = c.maxinc;
    w.restraints = restraint_records();
    w.elastics = elastic_records();
    w.load_law = c.load_law;
    w.dt = c.dt;
    w.nsteps = c.nsteps;
    w.omega = c.omega;
    w.phase = c.phase;
    w.title_file_path = text_of(c.title_file_path);
    w.length_unit = text_of(c.length_unit);
    w.area_unit = text_of(c.area_unit);
    w.force_unit = text_of(c.force_unit);
    w.language_text = text_of(c.language_text);
    return w;
}

bool same_float(float a, float b) { return std::memcmp(&a, &b, 4) == 0; }

std::string control_difference(const ReadControl& first)
{
    const ControlData& a = first.control;
    const ControlData& b = control_data;
    if (a.nnodes != b.nnodes || a.nrestr != b.nrestr || a.nelast != b.nelast || a.nelem != b.nelem ||
        a.ndof != b.ndof || a.maxinc != b.maxinc || a.load_law != b.load_law || a.nsteps != b.nsteps)
        return "an integer differs";
    if (!same_float(a.dt, b.dt) || !same_float(a.omega, b.omega) || !same_float(a.phase, b.phase))
        return "dt, omega or phase differs";
    if (a.title_file_path != b.title_file_path || a.length_unit != b.length_unit || a.area_unit != b.area_unit ||
        a.force_unit != b.force_unit || a.language_text != b.language_text)
        return "a text differs";
    if (first.flags != restraint_flags)
        return "restraint_flags differs";
    if (!std::equal(first.constants.begin(), first.constants.end(), elastic_constants.begin(),
                    elastic_constants.end(), same_float))
        return "elastic_constants differs";
    return "";
}

// A text whose last kept character is a CR cannot come back: written before
// a line feed, the CR is taken for part of the line end.
bool texts_survive_writing()
{
    const ControlData& c = control_data;
    for (char last : {c.title_file_path.back(), c.length_unit.back(), c.area_unit.back(), c.force_unit.back(),
                      c.language_text.back()})
        if (last == '\r')
            return false;
    return true;
}

void check_written_again()
{
    if (!texts_survive_writing())
        return;
    const ReadControl first{control_data, restraint_flags, elastic_constants};
    write_scratch_file("comdin.dat", control_file_text(as_written()));
    reset_shared_state();
    FuzzFatalError error(0, "");
    const bool read = run_guarded([] { read_control_file(1, fuzz_directory()); }, error);
    fuzz_check(read, std::string("the control file as the writer writes it does not read: ") + error.what());
    const std::string difference = control_difference(first);
    fuzz_check(difference.empty(), "written again and read back, " + difference);
}

// A load reads comdin.dat only once the input files are there; the reader
// may size its tables against u01.unf. A sparse MiB of it lets counts up to
// a few ten thousand nodes through.
void provide_displacement_file()
{
    static const bool provided = [] {
        const std::string path = fuzz_directory() + "u01.unf";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        fuzz_check(fd >= 0 && ::ftruncate(fd, off_t(1) << 20) == 0, "cannot make " + path);
        ::close(fd);
        return true;
    }();
    (void)provided;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    reset_shared_state();
    provide_displacement_file();
    write_scratch_file("comdin.dat", std::string(reinterpret_cast<const char*>(data), size));
    FuzzFatalError error(0, "");
    const bool read = run_guarded([] { read_control_file(1, fuzz_directory()); }, error);
    show_outcome(read ? "read" : error.what());
    if (read) {
        check_control_data();
        check_written_again();
        return 0;
    }
    const std::string path = fuzz_directory() + "comdin.dat";
    fuzz_check(std::string(error.what()).find(path) != std::string::npos,
               std::string("the fatal error does not name ") + path + ": " + error.what());
    return 0;
}
