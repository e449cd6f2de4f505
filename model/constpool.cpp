/*
 * Keeps the constants in a vector that is searched linearly by text. Find, AddNamed and AddLiteral
 * each leave the index they found or added, or -1, in `cursor`, and GetText reads it back for a
 * negative index. The owner adds the named constants first and sets namedCount, so that
 * TruncateToNamed drops only the literals.
 */
#include "model/constpool.h"

#include "model/cnumber.h"
#include "model/namelist.h"

ConstPool::ConstPool(int capacity)
{
    if (capacity > 0)
        items.reserve(static_cast<size_t>(capacity));
}

bool ConstPool::Same(const wxString& a, const wxString& b) const
{
    return caseInsensitive ? EqualsAsciiNoCase(a, b) : a == b;
}

int ConstPool::Find(const wxString& text)
{
    cursor = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (Same(items[i].text, text)) {
            cursor = static_cast<int>(i);
            break;
        }
    }
    return cursor;
}

int ConstPool::AddNamed(const wxString& name, double value)
{
    // An existing item keeps its value and the new value is dropped. Because the search covers
    // literals too, a name equal to a literal's text returns that literal.
    if (Find(name) >= 0)
        return cursor;
    items.push_back(ConstItem{name, value});
    cursor = GetCount() - 1;
    return cursor;
}

int ConstPool::AddLiteral(const wxString& text)
{
    if (Find(text) >= 0)
        return cursor;
    double value = 0;
    // Empty or unconvertible text appends nothing, returns -1 and also sets the cursor to -1.
    if (text.empty() || !ParseCDouble(text, value))
        return cursor = -1;
    items.push_back(ConstItem{text, value});
    cursor = GetCount() - 1;
    return cursor;
}

void ConstPool::TruncateToNamed()
{
    // A negative namedCount is treated as 0, which empties the pool.
    const size_t keep = namedCount > 0 ? static_cast<size_t>(namedCount) : 0;
    if (items.size() > keep)
        items.resize(keep);
    if (cursor >= GetCount())
        cursor = -1;
}

void ConstPool::Clear()
{
    items.clear();
    namedCount = 0;
    cursor = -1;
}

double ConstPool::GetValue(int index) const
{
    if (index < 0 || index >= GetCount())
        return 0;
    return items[static_cast<size_t>(index)].value;
}

wxString ConstPool::GetText(int index) const
{
    if (index < 0)
        index = cursor;
    if (index < 0 || index >= GetCount())
        return wxString();
    return items[static_cast<size_t>(index)].text;
}
