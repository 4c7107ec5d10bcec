// Qt's own (non-native) file dialog behind platform_calls().choose_file.
#pragma once

#include "platform/gui/platform_calls.h"

bool qt_choose_file(const FileChooserRequest& request, std::string& chosen);
