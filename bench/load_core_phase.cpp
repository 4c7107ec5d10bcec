#include "bench/load_core_phase.h"

#include <stdexcept>

#include "results/control_file.h"

PhaseOutput run_load_core(const std::string& directory, int32_t)
{
    read_control_file(1, directory);
    throw std::runtime_error("the load core is not built yet");
}
