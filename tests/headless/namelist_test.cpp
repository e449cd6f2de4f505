/*
 * Tests NameList, a list of names that each carry an unsigned attribute, with a cursor. Add
 * returns the name's index and replaces the attribute of a name already present. Case folding
 * touches only ASCII letters, and a locked list changes nothing. Delete moves the cursor, copies
 * keep the flags and cursor, and Clear resets them.
 */
#include <gtest/gtest.h>

#include "model/namelist.h"

TEST(NameList, AddReplacesAttributeOfExistingName)
{
    NameList list(50);
    EXPECT_EQ(list.Add("A", 1), 0);
    EXPECT_EQ(list.Add("B", 2), 1);
    // Re-adding "A" returns its old index 0 and gives it the new attribute 3.
    EXPECT_EQ(list.Add("A", 3), 0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAttr(0), 3u);
    EXPECT_EQ(list.cursor, 0);
    // -1 stands for the cursor's item.
    EXPECT_EQ(list.GetCurrentName(-1), "A");
    EXPECT_EQ(list.GetName(5), "");
}

TEST(NameList, CaseFoldsOnlyAsciiLetters)
{
    NameList exact;
    exact.Add("a", 0);
    exact.Add("A", 0);
    EXPECT_EQ(exact.GetCount(), 2);

    NameList folded;
    folded.caseInsensitive = true;
    folded.Add("a", 0);
    folded.Add("A", 7);
    EXPECT_EQ(folded.GetCount(), 1);
    EXPECT_EQ(folded.GetAttr(0), 7u);
    // Non-ASCII letters are not folded, so these two are separate names: three in all.
    folded.Add(wxString(L"\u00e4"), 0);
    folded.Add(wxString(L"\u00c4"), 0);
    EXPECT_EQ(folded.GetCount(), 3);
    EXPECT_EQ(folded.IndexOf("A"), 0);
}

TEST(NameList, LockedListChangesNothing)
{
    NameList list;
    list.Add("A", 1);
    list.locked = true;
    EXPECT_EQ(list.Add("B", 2), -1);
    // An existing name still returns its index, but its attribute stays 1.
    EXPECT_EQ(list.Add("A", 9), 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAttr(0), 1u);
}

TEST(NameList, DeleteMovesCursor)
{
    NameList list;
    for (const char* n : {"A", "B", "C", "D"})
        list.Add(n, 0);
    list.Find("C");
    // Find put the cursor on "C" at index 2; removing index 1 returns the cursor's new index 1.
    EXPECT_EQ(list.Delete(1), 1);  // cursor after the removed item moves up
    EXPECT_EQ(list.GetName(1), "C");
    EXPECT_EQ(list.Delete(-1), -1);  // removing the cursor's own item
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Delete(9), -1);  // out of range: nothing
    EXPECT_EQ(list.GetCount(), 2);
    list.Find("A");
    EXPECT_EQ(list.Delete(1), 0);  // cursor before the removed item stays
}

TEST(NameList, AttributesThroughCursorAndCopies)
{
    NameList list;
    EXPECT_EQ(list.GetAttr(-1), 0u);
    // With no cursor, -1 selects nothing.
    list.SetAttr(5, -1);  // no cursor: nothing
    list.Add("X", 0);
    list.SetAttr(5, -1);
    EXPECT_EQ(list.GetAttr(0), 5u);
    list.caseInsensitive = true;
    NameList copy(list);
    EXPECT_TRUE(copy.caseInsensitive);
    EXPECT_EQ(copy.cursor, 0);
    EXPECT_EQ(copy.GetAttr(0), 5u);
    // Clear resets the flag and cursor of the list only; the copy keeps its name.
    list.Clear();
    EXPECT_FALSE(list.caseInsensitive);
    EXPECT_EQ(list.cursor, -1);
    EXPECT_EQ(copy.GetCount(), 1);
}
