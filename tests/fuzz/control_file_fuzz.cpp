// Fuzz target: the input bytes are comdin.dat, read as a load reads it.
// Every outcome is either a fatal error naming the file or control data the
// rest of the load can index safely.
#include <cstddef>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "results/control_file.h"
#include "results/shared_state.h"
#include "tests/fuzz/fuzz_support.h"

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
        return 0;
    }
    const std::string path = fuzz_directory() + "comdin.dat";
    fuzz_check(std::string(error.what()).find(path) != std::string::npos,
               std::string("the fatal error does not name ") + path + ": " + error.what());
    return 0;
}
