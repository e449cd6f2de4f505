/*
 * Keeps names in insertion order in a vector and finds them by a linear scan. Names compare
 * exactly or, when caseInsensitive is set, with only ASCII letters folded. A shared cursor holds
 * the last index found or added. GetCurrentName, GetAttr, SetAttr and Delete fall back to it when
 * given a negative index, so a Find or Add usually comes first.
 */
#include "model/namelist.h"

// Lengths must match first; then each character is compared with a-z raised to A-Z, so "Co2"
// equals "CO2" but accented letters must match exactly.
bool EqualsAsciiNoCase(const wxString& a, const wxString& b)
{
    if (a.length() != b.length())
        return false;
    for (size_t i = 0; i < a.length(); ++i) {
        wxUniChar::value_type x = a[i].GetValue(), y = b[i].GetValue();
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

NameList::NameList(int capacity)
{
    if (capacity > 0)
        items.reserve(static_cast<size_t>(capacity));
}

void NameList::Clear()
{
    items.clear();
    locked = false;
    caseInsensitive = false;
    cursor = -1;
}

bool NameList::Same(const wxString& a, const wxString& b) const
{
    return caseInsensitive ? EqualsAsciiNoCase(a, b) : a == b;
}

wxString NameList::GetName(int index) const
{
    if (index < 0 || index >= GetCount())
        return wxString();
    return items[static_cast<size_t>(index)].name;
}

int NameList::IndexOf(const wxString& name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (Same(items[static_cast<size_t>(i)].name, name))
            return i;
    return -1;
}

int NameList::Find(const wxString& name)
{
    // A miss sets the cursor to -1, so later cursor-based calls then do nothing.
    cursor = IndexOf(name);
    return cursor;
}

wxString NameList::GetCurrentName(int index) const
{
    return GetName(index < 0 ? cursor : index);
}

uint32_t NameList::GetAttr(int index) const
{
    if (index < 0)
        index = cursor;
    if (index < 0 || index >= GetCount())
        return 0;
    return items[static_cast<size_t>(index)].attribute;
}

void NameList::SetAttr(uint32_t attribute, int index)
{
    if (index < 0)
        index = cursor;
    if (index < 0 || index >= GetCount())
        return;
    items[static_cast<size_t>(index)].attribute = attribute;
}

int NameList::Add(const wxString& name, uint32_t attribute)
{
    // When locked, an existing name is still found and made current, but its attribute is left as
    // it was.
    int index = Find(name);
    if (!locked) {
        if (index < 0) {
            items.push_back(NameItem{attribute, name});
            index = GetCount() - 1;
        } else {
            items[static_cast<size_t>(index)].attribute = attribute;
        }
    }
    cursor = index;
    return index;
}

int NameList::Delete(int index)
{
    if (index < 0)
        index = cursor;
    if (index < 0 || index >= GetCount())
        return cursor;
    items.erase(items.begin() + index);
    // Keeps the cursor on the same item: with the cursor at 3, deleting index 1 leaves it at 2;
    // deleting the cursor's own item sets it to -1.
    if (cursor == index)
        cursor = -1;
    else if (cursor > index)
        --cursor;
    return cursor;
}
