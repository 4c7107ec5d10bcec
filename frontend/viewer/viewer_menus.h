// The viewer's menus, as a reader knows them from Notepad: File (Exit) and
// Edit (Copy, Find..., Find Next, Find Previous, Select All) on the menu
// bar, and Copy, Select All and Find... on a right click in the text (and
// at the caret on Shift+F10 or the Menu key). The keys Ctrl+C, Ctrl+A,
// Ctrl+F, F3 and Shift+F3 live on these actions alone, so that each does
// its one thing once. No entry changes the file.
#pragma once

class ViewerWindow;

void install_menus(ViewerWindow& window);
