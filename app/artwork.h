// The program's pictures: the application icon and the tool-bar images.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>

// 32 x 32, used by the main frame and the About box.
wxIcon AppIcon();

// The tool-bar image of a command id (16 pixels wide); a null bitmap for an
// id without one.
wxBitmap ToolBitmap(int id);
