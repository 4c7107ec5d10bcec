// comdin.dat and the problem-title file.
#include <charconv>
#include <string>

#include "tools/writer/output_file.h"
#include "tools/writer/workdir_writer.h"

namespace {

// Shortest text that reads back as the same 32-bit float.
std::string real_text(float v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".eE") == std::string::npos && s.find_first_of("0123456789") != std::string::npos)
        s += ".";
    return s;
}

std::string int_text(int32_t v) { return std::to_string(v); }

}  // namespace

std::string control_file_text(const WorkdirControl& c)
{
    const int nd = c.ndof < 0 ? 0 : (c.ndof > 3 ? 3 : c.ndof);
    std::string t;
    // Group 1: six counts, two values not used.
    t += int_text(c.nnodes) + " " + int_text(int32_t(c.restraints.size())) + " " +
         int_text(int32_t(c.elastics.size())) + " " + int_text(c.nelem) + " " + int_text(c.ndof) + " " +
         int_text(c.maxinc) + " 0 0\n";
    // Groups 2 and 3: one record per line.
    for (const RestraintRecord& r : c.restraints) {
        t += int_text(r.node);
        for (int j = 0; j < nd; ++j)
            t += " " + int_text(r.flags[j]);
        t += "\n";
    }
    for (const ElasticRecord& r : c.elastics) {
        t += int_text(r.node);
        for (int j = 0; j < nd; ++j)
            t += " " + real_text(r.constants[j]);
        t += "\n";
    }
    // Group 4: load_law, dt, then real, int, real, int, real.
    t += int_text(c.load_law) + " " + real_text(c.dt) + " 0. 0 0. 0 0.\n";
    // Group 5: int, real, real, nsteps.
    t += "0 0. 0. " + int_text(c.nsteps) + "\n";
    // Group 6: real, real, omega, phase, int.
    t += "0. 0. " + real_text(c.omega) + " " + real_text(c.phase) + " 0\n";
    // Group 7: nine reals.
    t += "0. 0. 0. 0. 0. 0. 0. 0. 0.\n";
    // Groups 8 and 9: seventy-five reals each.
    t += "75*0.\n";
    t += "75*0.\n";
    // Group 10: five reals, five ints.
    t += "0. 0. 0. 0. 0. 0 0 0 0 0\n";
    // Group 11: the title file path, two lines not used.
    t += c.title_file_path + "\n";
    t += "-\n";
    t += "-\n";
    // Group 12: units; group 13: language.
    t += c.length_unit + "\n" + c.area_unit + "\n" + c.force_unit + "\n";
    t += c.language_text + "\n";
    return t;
}

void write_control_file(const std::string& path, const WorkdirControl& control)
{
    write_whole_file(path, control_file_text(control));
}

void write_title_file(const std::string& path, const std::vector<std::string>& comments, const std::string& title)
{
    std::string t;
    for (const std::string& line : comments)
        t += line + "\n";
    t += title + "\n";
    write_whole_file(path, t);
}
