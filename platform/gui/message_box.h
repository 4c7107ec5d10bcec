// The Qt message box behind platform_calls().message_box.
#pragma once

#include "platform/gui/platform_calls.h"

MessageBoxAnswer qt_message_box(QWidget* owner, const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon);
