// The table of constant values that compiled expression code refers to by
// index (cells 0xc0000000 | index, see exprcompiler.h): first the named
// constants of the expression language ("$pi", "$R", ...), added by the
// reaction model, then the numeric literals met while compiling, one entry
// per distinct literal text.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

struct ConstItem
{
    wxString text;      // the name (beginning with '$') or the literal as written
    double value = 0;
};

class ConstPool
{
public:
    // Empty, named count 0, cursor -1, case-insensitive; reserves room for
    // `capacity` items (the reaction model uses 50).
    explicit ConstPool(int capacity = 0);

    int GetCount() const { return static_cast<int>(items.size()); }

    // Index of the first item (named or literal) whose text equals `text`
    // (ASCII letters folded while caseInsensitive), or -1. Sets the cursor.
    int Find(const wxString& text);
    // Index of an existing item of that name (its value stays), else of a
    // newly appended item. Sets the cursor.
    int AddNamed(const wxString& name, double value);
    // Index of an existing item of the same text, else of a new item whose
    // value is the whole text converted by ParseCDouble; -1 (nothing added)
    // when the text does not convert or is out of the double range. Sets the
    // cursor.
    int AddLiteral(const wxString& text);
    // Removes every item after the named constants; a cursor on a removed
    // item becomes -1.
    void TruncateToNamed();
    // Removes all items; named count 0, cursor -1.
    void Clear();

    // The value; 0 for an index out of range.
    double GetValue(int index) const;
    // The text; a negative index means the cursor; out of range gives "".
    wxString GetText(int index) const;

    int namedCount = 0;          // leading items that are named constants (set by the owner)
    int cursor = -1;             // item last found or added, -1 for none
    bool caseInsensitive = true;
    std::vector<ConstItem> items;

private:
    bool Same(const wxString& a, const wxString& b) const;
};
