// An ordered list of names (species, curves), each with a 32-bit attribute
// word whose meaning belongs to the owner. A name's index is stored
// elsewhere, so names are only appended and the order changes only by removal.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

struct NameItem
{
    uint32_t attribute = 0;
    wxString name;
};

class NameList
{
public:
    explicit NameList(int capacity = 0);

    void Clear();
    int GetCount() const { return static_cast<int>(items.size()); }

    wxString GetName(int index) const;        // empty past the end
    int Find(const wxString& name);           // index or -1; moves the cursor
    int IndexOf(const wxString& name) const;  // same, cursor unchanged
    // A negative index means the cursor.
    wxString GetCurrentName(int index) const;
    uint32_t GetAttr(int index) const;
    void SetAttr(uint32_t attribute, int index);

    // Appends, or replaces the attribute of an existing name; nothing when
    // locked. Returns the index (-1 when locked and absent).
    int Add(const wxString& name, uint32_t attribute);
    // Removes an item; returns the new cursor.
    int Delete(int index);

    bool locked = false;
    bool caseInsensitive = false;
    int cursor = -1;
    std::vector<NameItem> items;

private:
    bool Same(const wxString& a, const wxString& b) const;
};

// Equality folding only ASCII letters (used by name lists and the constant pool).
bool EqualsAsciiNoCase(const wxString& a, const wxString& b);
