/*
 * Supplies the program's pictures from XPM images compiled into it. The application icon always
 * comes from one fixed image. A tool-bar image is found by searching a fixed table of command-id
 * and image pairs in order, and each call builds a new bitmap from the matching image data.
 */
#include "app/artwork.h"

#include <wx/defs.h>

#include "app/ids.h"

#include "app/art/closeall.xpm"
#include "app/art/closetab.xpm"
#include "app/art/conditions.xpm"
#include "app/art/copy.xpm"
#include "app/art/cut.xpm"
#include "app/art/delrows.xpm"
#include "app/art/exclude.xpm"
#include "app/art/help.xpm"
#include "app/art/include.xpm"
#include "app/art/new.xpm"
#include "app/art/open.xpm"
#include "app/art/paste.xpm"
#include "app/art/print.xpm"
#include "app/art/quit.xpm"
#include "app/art/save.xpm"
#include "app/art/start.xpm"
#include "app/art/vamor.xpm"

wxIcon AppIcon()
{
    return wxIcon(vamor_xpm);
}

wxBitmap ToolBitmap(int id)
{
    // A function-local static table, so it is set up once, on the first call; an id listed twice
    // would always get its first image.
    static const struct
    {
        int id;
        const char* const* xpm;
    } tools[] = {
        {wxID_NEW, new_xpm},          {wxID_OPEN, open_xpm},     {wxID_SAVE, save_xpm},
        {wxID_PRINT, print_xpm},      {wxID_COPY, copy_xpm},     {wxID_CUT, cut_xpm},
        {wxID_PASTE, paste_xpm},      {wxID_DELETE, delrows_xpm}, {IdExclude, exclude_xpm},
        {IdInclude, include_xpm},     {IdConditions, conditions_xpm}, {IdStart, start_xpm},
        {IdCloseTab, closetab_xpm},   {IdCloseAll, closeall_xpm}, {wxID_EXIT, quit_xpm},
        {wxID_HELP, help_xpm}};
    for (const auto& t : tools) {
        if (t.id == id)
            return wxBitmap(t.xpm);
    }
    // An id not in the table, such as a command without a tool-bar button, gets the null bitmap.
    return wxNullBitmap;
}
