// What the load and save handler tests share: a temporary place for working
// directories written by the workdir writer, the dialogs loaded from their
// templates with the main window shown offscreen, a scripted platform with
// the fatal error box installed, and the scripted steps of the two choosers.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/fatal_error_box.h"
#include "frontend/handlers.h"
#include "resources/control_ids.h"
#include "results/shared_state.h"
#include "tests/support/scripted_platform.h"
#include "tools/writer/workdir_writer.h"
#include "tests/support/temp_pattern.h"

// A small model: nnodes nodes in a chain of nnodes-1 elements, node 1
// restrained, node nnodes on an elastic support, displacement and stress
// growing with the step so that every extreme lies at the last step.
inline WorkdirModel chain_model(int32_t nnodes, int32_t ndof, int32_t nsteps)
{
    WorkdirModel m;
    WorkdirControl& c = m.control;
    c.nnodes = nnodes;
    c.nelem = nnodes - 1;
    c.ndof = ndof;
    c.maxinc = 2;
    c.nsteps = nsteps;
    c.dt = 0.01f;
    c.restraints = {{1, {1, 1, ndof == 3 ? 1 : 0}}};
    c.elastics = {{nnodes, {1500.0f, 0.05f, 0.0f}}};
    size_model(m);
    for (int32_t e = 1; e <= c.nelem; ++e) {
        m.node1[std::size_t(e - 1)] = e;
        m.node2[std::size_t(e - 1)] = e + 1;
        m.incidences[std::size_t(e - 1)][0] = e;
        m.incidences[std::size_t(e)][1] = e;
    }
    for (int32_t k = 0; k < nsteps; ++k) {
        for (int32_t n = 1; n <= nnodes; ++n)
            for (int32_t j = 1; j <= ndof; ++j)
                displacement_at(m, k, n, j) = 0.001f * float((k + 1) * n * j);
        for (int32_t e = 1; e <= c.nelem; ++e)
            element_step_at(m, k, e).stress = float((k + 1) * e);
    }
    return m;
}

inline std::string read_whole_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_text_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline ExpectedChooser pick_in(const std::string& directory)
{
    ExpectedChooser c;
    c.title = "Select Any File in the Working Directory";
    c.filters = {{"All files", "*.*"}};
    c.initial_directory = "../work";
    c.proposed_name = "comdin.dat";
    c.accept = true;
    c.chosen = directory + "comdin.dat";
    return c;
}

inline ExpectedChooser cancel_pick()
{
    ExpectedChooser c = pick_in("");
    c.accept = false;
    c.chosen.clear();
    return c;
}

class LoadFixture : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern_text = temp_pattern("load_handler_");
        char* pattern = pattern_text.data();
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        language_file_path = root_ + "/language.dat";
        loaded_flag = 0;
        discard_result_tables();
        control_data = ControlData{};
        report_language_flag = 0;
        working_directory.clear();
        ASSERT_TRUE(DLGLOADTEMPLATE(MAIN_DIALOG, main_dialog));
        ASSERT_TRUE(DLGLOADTEMPLATE(DISPLACEMENT_PAGE, displacement_page));
        ASSERT_TRUE(DLGLOADTEMPLATE(STRESS_PAGE, stress_page));
        ASSERT_TRUE(DLGLOADTEMPLATE(REACTION_PAGE, reaction_page));
        ASSERT_TRUE(DLGMODELESS(main_dialog, SHOW_NORMAL));
        install_fatal_error_box();
    }

    void TearDown() override
    {
        DLGEXIT(progress_dialog);
        DLGEXIT(main_dialog);
        loaded_flag = 0;
        discard_result_tables();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Writes the model into root/name/ and returns that directory, ending with '/'.
    std::string write_dir(const std::string& name, const WorkdirModel& model)
    {
        const std::string directory = root_ + "/" + name + "/";
        write_workdir(directory, model);
        return directory;
    }

    void load() { load_working_directory(main_dialog, BEGIN_BUTTON, REASON_CLICKED); }

    // One complete load of the directory, the script checking every step.
    void load_dir(const std::string& directory)
    {
        script.expect_chooser(pick_in(directory));
        load();
        ASSERT_EQ(script.steps_left(), 0u);
        ASSERT_TRUE(is_set(loaded_flag));
    }

    static std::string text_of(DialogObject& d, int id, int index = PROP_DEFAULT)
    {
        std::string t;
        EXPECT_TRUE(DLGFETCHTEXT(d, id, t, index));
        return t;
    }
    static int int_of(DialogObject& d, int id, int index)
    {
        int v = -99;
        EXPECT_TRUE(DLGFETCHINT(d, id, v, index));
        return v;
    }
    static bool flag_of(DialogObject& d, int id, int index)
    {
        bool v = false;
        EXPECT_TRUE(DLGFETCHFLAG(d, id, v, index));
        return v;
    }

    std::string root_;
    ScriptedPlatform script;
};
