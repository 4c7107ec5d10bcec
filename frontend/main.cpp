#include <QApplication>

#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/fatal_error_box.h"
#include "frontend/startup.h"

int main(int argc, char** argv)
{
    // Before anything computes: every result of the run in the same mode.
    set_denormal_mode();
    QApplication application(argc, argv);
    install_fatal_error_box();
    return win_main(SHOW_NORMAL);
}
