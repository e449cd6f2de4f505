/*
 * Checks ReactRec, the record for one mechanism line: how its equation text parses against a
 * NameList, which flags and counts the parse leaves, how the setters change the flag bits, and how
 * ComputeK derives a rate constant. Parsed is the shared path. It sets the text, then parses into
 * a list the test owns, so a test can inspect both the record and the names the parse added. The
 * grammar cases are table-driven, and each one is parsed a second time on the same record.
 */
#include <gtest/gtest.h>

#include "model/namelist.h"
#include "model/reactrec.h"

namespace {

// One grammar case. It gives the expected order, arrow kind and molecule counts per side. Failing
// cases leave the numbers at 0 because the loop stops checking after the error flag.
struct GrammarCase
{
    const char* line;
    bool ok;
    int order;
    int arrow;
    int reactants;
    int products;
    const char* shown;  // for lines that parse
};

// The text is set before the parse. The record keeps a pointer to the caller's list in reagents,
// so the list must outlive any use of that field.
ReactRec Parsed(const wxString& line, NameList& list)
{
    ReactRec r;
    r.SetText(line);
    r.Parse(&list);
    return r;
}

}  // namespace

// Traced from the table: coefficients expand into repeated names, so '2A + B = C' shows as 'A + A
// + B = C' with order 3. '=p>' and '=r>' give arrows 2 and 3, while '=0>' keeps arrow 1 with order
// 0. '*' stands for no species: it is dropped after a real name but rejected before one. Sides
// hold at most three reactants and four products, as '2A + 2B = C' and 'A = 2B + 2C' show.
TEST(ReactGrammar, Cases)
{
    const GrammarCase cases[] = {
        {"2A + B = C", true, 3, 1, 3, 1, "A + A + B = C"},
        {"2A + 2B = C", false, 0, 0, 0, 0, ""},
        {"A = 2B + 2C", true, 1, 1, 1, 4, "A = B + B + C + C"},
        {"A = 5B", false, 0, 0, 0, 0, ""},
        {"A =0> B", true, 0, 1, 1, 1, "A =0> B"},
        {"* = A", true, 0, 1, 0, 1, "* = A"},
        {"A = *", true, 1, 1, 1, 0, "A = *"},
        {"* = *", true, 0, 1, 0, 0, "* = *"},
        {"A =p> B", true, 1, 2, 1, 1, "A =p> B"},
        {"A+B=r>C", true, 2, 3, 2, 1, "A + B =r> C"},
        {"A = p> B", false, 0, 0, 0, 0, ""},
        {"A => > B", false, 0, 0, 0, 0, ""},
        {"A=>B", true, 1, 1, 1, 1, "A = B"},
        {"2A => B", true, 2, 1, 2, 1, "A + A = B"},
        {"A = B +", false, 0, 0, 0, 0, ""},
        {"A =", false, 0, 0, 0, 0, ""},
        {"A =0>", false, 0, 0, 0, 0, ""},
        {"0A = B", false, 0, 0, 0, 0, ""},
        {"* + A = B", false, 0, 0, 0, 0, ""},
        {"A + * = B", true, 1, 1, 1, 1, "A = B"},
        {"A = B + *", true, 1, 1, 1, 1, "A = B"},
        {"A = B = C", false, 0, 0, 0, 0, ""},
        {"A + B", false, 0, 0, 0, 0, ""},
        {"A B = C", false, 0, 0, 0, 0, ""},
        {"2 * = B", false, 0, 0, 0, 0, ""},
        {"A = B, k = 1", false, 0, 0, 0, 0, ""},
        {"A ** B = C", false, 0, 0, 0, 0, ""},
        {"<A> = B", false, 0, 0, 0, 0, ""},
        {"k_1 + X2 = 3Y", true, 2, 1, 2, 3, "k_1 + X2 = Y + Y + Y"},
        {"99999999999999999999A = B", false, 0, 0, 0, 0, ""},
    };
    for (const GrammarCase& c : cases) {
        // A fresh list per case keeps names from earlier cases from shifting indices.
        NameList list;
        ReactRec r = Parsed(c.line, list);
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(r.IsReaction());
        // Parsing an already-parsed record must give the same result and must leave the fields
        // checked below as they were.
        EXPECT_EQ(r.Parse(&list), c.ok);
        EXPECT_EQ((r.flags & ReactEquationError) != 0, !c.ok);
        // text keeps the line exactly as given, spacing included. GetText is the normalised form.
        EXPECT_EQ(r.text, c.line);
        if (!c.ok) {
            // A failing line has no normalised form, so GetText falls back to the text trimmed at
            // both ends.
            EXPECT_EQ(r.GetText(), wxString(c.line).Trim(true).Trim(false));
            continue;
        }
        EXPECT_EQ(r.order, c.order);
        EXPECT_EQ(r.arrow, c.arrow);
        EXPECT_EQ(r.reactantCount, c.reactants);
        EXPECT_EQ(r.productCount, c.products);
        EXPECT_EQ(r.GetText(), c.shown);
    }
}

// B is in the list with attribute 7 before the parse. The parse reuses its index 0 and resets its
// attribute, while A and C are appended as 1 and 2. reactants holds one list index per molecule,
// so 2A becomes two entries of 1.
TEST(ReactGrammar, IndicesFollowTheReagentList)
{
    NameList list;
    list.Add("B", 7);
    ReactRec r = Parsed("2A + B = C", list);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetName(0), "B");
    EXPECT_EQ(list.GetAttr(0), 0u);  // a name met again gets attribute 0
    EXPECT_EQ(list.GetName(1), "A");
    EXPECT_EQ(list.GetName(2), "C");
    EXPECT_EQ(r.reactants[0], 1);
    EXPECT_EQ(r.reactants[1], 1);
    EXPECT_EQ(r.reactants[2], 0);
    EXPECT_EQ(r.products[0], 2);
    EXPECT_EQ(r.reagents, &list);
}

// A blank line becomes empty text with no flags. A '#' line is a comment and adds no names, even
// when it looks like an equation. In the overflow table, names read before the side overflowed
// stay, a count too large to read still registers A, and '0A' registers nothing.
TEST(ReactGrammar, BlankCommentAndBrokenLines)
{
    NameList list;
    ReactRec blank = Parsed("   ", list);
    EXPECT_EQ(blank.text, "");
    EXPECT_EQ(blank.flags, 0u);
    EXPECT_EQ(blank.GetText(), "");

    ReactRec comment = Parsed("  # note = x + ", list);
    EXPECT_EQ(comment.flags, ReactComment);
    EXPECT_EQ(comment.GetText(), "# note = x +");
    EXPECT_EQ(list.GetCount(), 0);

    // A line that fails keeps its text and the names read before the error.
    ReactRec broken = Parsed("  X + Y = Z +  ", list);
    EXPECT_TRUE(broken.flags & ReactEquationError);
    EXPECT_EQ(broken.text, "  X + Y = Z +  ");
    EXPECT_EQ(broken.GetText(), "X + Y = Z +");
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(broken.reactantCount, 2);
    EXPECT_EQ(broken.productCount, 1);

    // A name whose molecules do not fit on its side was still met.
    const struct
    {
        const char* line;
        const char* names;
    } overflow[] = {
        {"A = 5B", "A B"},
        {"A + B + C + D = E", "A B C D"},
        {"2A + 2B = C", "A B"},
        {"A = B + 4C", "A B C"},
        {"99999999999999999999A = B", "A"},
        {"0A = B", ""},
    };
    for (const auto& c : overflow) {
        NameList names;
        ReactRec r = Parsed(c.line, names);
        EXPECT_TRUE(r.flags & ReactEquationError) << c.line;
        wxString joined;
        for (int i = 0; i < names.GetCount(); ++i)
            joined += (i ? " " : "") + names.GetName(i);
        EXPECT_EQ(joined, c.names) << c.line;
    }

    // Never parsed: no reagent list, the trimmed text is shown.
    ReactRec raw;
    raw.SetText(" A = B ");
    EXPECT_EQ(raw.GetText(), "A = B");
}

// Set gives a Given bit only for a nonzero value. SetA(0.0) clears KGiven and the KError set by
// hand, but leaves EaError alone, and SetEa later clears that: each setter clears only its own
// field's error. GetParams accepts null for outputs not wanted.
TEST(ReactRec, SettersAndFlags)
{
    NameList list;
    ReactRec r;
    r.Set("A = B", 2.0, 0.0, -0.0);
    EXPECT_EQ(r.flags, ReactReaction | ReactKGiven);  // a signed zero counts as zero
    r.flags |= ReactKError | ReactEaError;
    r.SetA(0.0);
    EXPECT_EQ(r.flags, ReactReaction | ReactEaError);
    r.SetEa(5.0);
    r.SetN(1.0);
    EXPECT_EQ(r.flags, ReactReaction | ReactEaGiven | ReactNGiven);
    double a = -1, ea = -1, n = -1;
    r.GetParams(&a, &ea, nullptr);
    r.GetParams(nullptr, nullptr, &n);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(ea, 5.0);
    EXPECT_EQ(n, 1.0);

    // Text changes keep the parameters but drop the disabled bit.
    r.Parse(&list);
    // SetText then drops the Disabled bit and the reagent link, but keeps Varied and the Given
    // bits.
    r.SetDisabled(true);
    r.SetVaried(true);
    r.SetText("B = C");
    EXPECT_EQ(r.flags, ReactReaction | ReactEaGiven | ReactNGiven | ReactVaried);
    EXPECT_EQ(r.reagents, nullptr);
    EXPECT_EQ(r.Ea, 5.0);

    ReactRec comment = Parsed("# c", list);
    // A comment cannot be disabled: the call leaves IsDisabled false.
    comment.SetDisabled(true);
    EXPECT_FALSE(comment.IsDisabled());

    ReactRec copy(r);
    // Reset on the copy clears its text and flags; the source record is unaffected.
    copy.Reset();
    EXPECT_EQ(copy.text, "");
    EXPECT_EQ(copy.flags, 0u);
    EXPECT_EQ(r.text, "B = C");
}

// A bad number found on a line must not hide the line's bad equation.
TEST(ReactRec, FieldErrorsKeepTheEquationError)
{
    NameList list;
    ReactRec r = Parsed("A = B +", list);
    // SetFieldErrors adds a field error next to the equation error. Fixing the number then clears
    // only KError.
    r.SetFieldErrors(FieldK);
    EXPECT_EQ(r.flags & ReactErrors, ReactEquationError | ReactKError);
    r.SetA(3.0);  // the number is fixed
    EXPECT_TRUE(r.HasErrors());
    EXPECT_EQ(r.flags & ReactErrors, ReactEquationError);

    ReactRec good = Parsed("A = B", list);
    good.SetFieldErrors(FieldEa | FieldN);
    EXPECT_EQ(good.flags & ReactErrors, ReactEaError | ReactNError);
    // On a record that parsed, SetFieldErrors replaces the earlier field errors instead of adding
    // to them.
    good.SetFieldErrors(FieldK);
    EXPECT_EQ(good.flags & ReactErrors, ReactKError);
}

// The cases fit k = A * exp(-Ea/(R T)) * (T/298.15)^n. The fourth case gives 3.5 * (298.15/250)^2
// ≈ 4.978, and n has no effect at 298.15. A T of zero or below returns A itself. ComputeK also
// stores the result in k.
TEST(ReactRec, ComputeK)
{
    struct Case { double A, Ea, n, T, k; };
    // Hand-computed with R = 0.0083144621 kJ/(mol K).
    const Case cases[] = {
        {1e10, 50.0, 0.0, 298.15, 17.393157824663305},
        {1e10, 50.0, 0.0, 350.0, 345.18650082725918},
        {2.0, 10.0, 1.5, 400.0, 0.15368347703996879},
        {3.5, 0.0, -2.0, 250.0, 4.9780316599999983},
        {3.5, 0.0, 2.0, 298.15, 3.5},   // power factor 1 at the reference
        {3.5, 80.0, 2.0, 0.0, 3.5},     // T = 0: A itself
        {3.5, 80.0, 2.0, -10.0, 3.5},
        {0.0, 80.0, 2.0, 300.0, 0.0},
    };
    for (const Case& c : cases) {
        ReactRec r;
        r.SetParams(c.A, c.Ea, c.n);
        EXPECT_DOUBLE_EQ(r.ComputeK(c.T), c.k) << c.A << " " << c.Ea << " " << c.n << " " << c.T;
        EXPECT_DOUBLE_EQ(r.k, c.k);
    }
}
