/*
 * One file-local flag holds the task's unsaved-changes mark; these three functions set, clear and
 * read it.
 */
#include "model/taskmark.h"

namespace {
bool g_taskChanged = false;
}

void MarkTaskChanged()
{
    g_taskChanged = true;
}

void ClearTaskChanged()
{
    g_taskChanged = false;
}

bool IsTaskChanged()
{
    return g_taskChanged;
}
