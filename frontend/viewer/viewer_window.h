// A small read-only viewer for one text file, such as a save report: the
// file's bytes read once and shown through a view that draws only the lines
// on screen, monospaced so that the report's columns line up, lines as they
// are (no wrapping), CR LF, LF and CR all breaking lines, with Find, and
// the File and Edit menus a Notepad reader expects.
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include "frontend/viewer/text_view.h"

// The caption of the viewer's messages.
inline constexpr const char* viewer_caption = "Text Viewer";

// The viewer's top-level window: the menu bar above, the text view in its
// middle.
class ViewerWindow : public QMainWindow {
public:
    explicit ViewerWindow(std::shared_ptr<const TextDocument> doc);
    TextView* view() const { return view_; }

protected:
    // The Find box is a window of its own: it goes with the viewer's.
    void closeEvent(QCloseEvent* event) override;

private:
    TextView* view_;
};

// The window showing the document, titled "FILE - Text Viewer" (its text
// named FILE for screen readers), with its menus, sized for its longest line and a screenful (and no smaller than
// Notepad's first window); not yet shown.
std::unique_ptr<ViewerWindow> make_viewer_window(const std::string& path, std::shared_ptr<const TextDocument> doc);

// The file the viewer's arguments name: its one argument, whatever it looks
// like, or the one after "--". False unless there is exactly one.
bool file_argument(int argc, char** argv, std::string& path);

// Reads the file and shows its window. When the file cannot be read, a
// message box names the file and the reason, and the result is empty.
std::unique_ptr<ViewerWindow> open_viewer_window(const std::string& path);
