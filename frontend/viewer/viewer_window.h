// A small read-only viewer for one text file, such as a save report:
// monospaced so that the report's columns line up, lines as they are (no
// wrapping), CR LF, LF and CR all breaking lines.
#pragma once

#include <memory>
#include <string>

#include <QString>

class QPlainTextEdit;

// The caption of the viewer's messages.
inline constexpr const char* viewer_caption = "Text Viewer";

// Reads the whole file. False, with the system's reason, when it cannot.
bool read_viewer_text(const std::string& path, QString& text, std::string& reason);

// The window showing text, titled with the file's name; not yet shown.
std::unique_ptr<QPlainTextEdit> make_viewer_window(const std::string& path, const QString& text);

// Reads the file and shows its window. When the file cannot be read, a
// message box names the file and the reason, and the result is empty.
std::unique_ptr<QPlainTextEdit> open_viewer_window(const std::string& path);
