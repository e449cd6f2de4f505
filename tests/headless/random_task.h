// Random task objects of the kinds users and files make them, and what a
// task file must keep of them: the generators and comparisons of the
// write -> read -> write property tests, section by section and whole tasks.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <wx/txtstrm.h>

#include "model/cnumber.h"
#include "model/conditions.h"
#include "model/expdata.h"
#include "model/modeldescr.h"
#include "model/reacttable.h"
#include "random_values.h"
#include "support/textio.h"

// ------------------------------------------------------------------ mechanism

// Reads the lines of a "Reactions" section (what follows its header).
inline void ReadMechanismText(ReactTable& table, const wxString& text)
{
    ReadText(text, [&](wxString& line, wxTextInputStream& in) { table.ReadSection(line, in); });
}

inline wxString RandomSide(std::mt19937_64& rng, int room)
{
    static const char* const species[] = {"A", "B", "C", "D", "E", "Fe2", "x_1"};
    if (rng() % 8 == 0)
        return "*";
    wxString side;
    int used = 0;
    do {
        if (!side.empty())
            side += " + ";
        const int coefficient = (room - used >= 2 && rng() % 4 == 0) ? 2 : 1;
        if (coefficient == 2)
            side += "2";
        side += species[rng() % std::size(species)];
        used += coefficient;
    } while (used < room && rng() % 2 == 0);
    return side;
}

inline wxString RandomEquation(std::mt19937_64& rng)
{
    static const char* const arrows[] = {" = ", "=", " => ", " =0> ", " =p> ", " =r> "};
    wxString eq = RandomSide(rng, 3) + arrows[rng() % std::size(arrows)] + RandomSide(rng, 4);
    if (rng() % 4 == 0) {
        // A typing error, often with the characters the format must escape.
        static const char* const marks[] = {",", "<", "\\", "+", "#", ", k = 1", "\\,"};
        const size_t at = rng() % (eq.length() + 1);
        eq.insert(at, marks[rng() % std::size(marks)]);
    }
    return eq;
}

// A number field as a user may type it, or a field that does not convert.
inline wxString RandomField(std::mt19937_64& rng)
{
    static const char* const junk[] = {"1.5x", "x", "inf", "0x10", "1e999", "(*)", "k"};
    switch (rng() % 6) {
    case 0:
        return junk[rng() % std::size(junk)];
    case 1:
        return "";
    case 2:
        return FormatC("%.17g", RandomValue(rng));
    default:
        return FormatC("%g", RandomValue(rng));
    }
}

// A mechanism as a file and the Mechanism page make it: lines read from a
// section, then edited in the grid.
inline void RandomMechanism(std::mt19937_64& rng, ReactTable& table, int rows)
{
    wxString text;
    for (int i = 0; i < rows; ++i) {
        if (rng() % 8 == 0) {
            text += "# comment, <" + FormatC("%d", i) + ">\n";
            continue;
        }
        wxString line = RandomEquation(rng);
        line.Replace("\\", "\\\\");
        line.Replace(",", "\\,");
        if (line.StartsWith("<"))
            line.Prepend("\\");
        if (rng() % 3 != 0) {
            line += ", k = " + RandomField(rng);
            if (rng() % 3 == 0)
                line += " (*)";
            for (int f = 0; f < 2 && rng() % 2 == 0; ++f)
                line += ", " + RandomField(rng);
        }
        text += line + "\n";
    }
    ReadMechanismText(table, text);

    for (int i = 0; i <= table.lastUsedRow; ++i) {
        if (!table.GetRow(i).IsReaction() || rng() % 3 != 0)
            continue;
        if (rng() % 4 == 0)
            table.SetValue(i, ReactColText, RandomEquation(rng));
        const int col = ReactColA + static_cast<int>(rng() % 3);
        table.SetValueAsDouble(i, col, rng() % 5 == 0 ? 0.0 : RandomValue(rng));
        if (table.GetRow(i).A != 0)
            table.SetValueAsBool(i, ReactColVaried, rng() % 2 == 0);
        if (rng() % 4 == 0)
            table.DisableReaction(i, false);
    }
}

// Row by row, what the task file can hold: the disabled state is not
// saved.
inline void ExpectSameRows(const ReactTable& a, const ReactTable& b)
{
    ASSERT_EQ(a.lastUsedRow, b.lastUsedRow);
    EXPECT_EQ(a.reactionCount, b.reactionCount);
    for (int i = 0; i <= a.lastUsedRow; ++i) {
        SCOPED_TRACE(i);
        const ReactRec& x = a.GetRow(i);
        const ReactRec& y = b.GetRow(i);
        EXPECT_EQ(x.GetText(), y.GetText());
        // A comment has only its text, whatever constants a reaction typed
        // over left in the record.
        if (x.IsComment()) {
            EXPECT_TRUE(y.IsComment());
            continue;
        }
        EXPECT_EQ(x.flags & ~ReactDisabled, y.flags & ~ReactDisabled);
        EXPECT_EQ(x.A, y.A);
        EXPECT_EQ(x.Ea, y.Ea);
        EXPECT_EQ(x.n, y.n);
        // k follows from them where there is a constant and no number
        // error; huge ones may make it NaN.
        if ((x.flags & (ReactKGiven | ReactKError | ReactEaError | ReactNError)) == ReactKGiven &&
            !(std::isnan(x.k) && std::isnan(y.k))) {
            EXPECT_EQ(x.k, y.k);
        }
        const uint32_t errorBits[3] = {ReactKError, ReactEaError, ReactNError};
        for (int f = 0; f < 3; ++f) {
            if (x.flags & errorBits[f]) {
                EXPECT_EQ(wxString(x.typedFields[f]).Trim(true).Trim(false),
                          wxString(y.typedFields[f]).Trim(true).Trim(false));
            }
        }
    }
}

// ------------------------------------------------------------------ model

// The mechanism of RandomModel: up to 8 random reactions of A .. F_1, some
// disabled, and "D = A", disabled, so that D may be named only there.
inline void RandomModelMechanism(std::mt19937_64& rng, ReactTable& mechanism)
{
    static const char* const names[] = {"A", "B", "C", "D", "E", "F_1"};
    wxString text;
    const int reactions = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < reactions; ++i)
        text += wxString(names[rng() % 6]) + " + " + names[rng() % 6] + " = " + names[rng() % 6] +
                ", k = 1\n";
    text += "D = A, k = 1\n";
    ReadMechanismText(mechanism, text);
    for (int i = 0; i < reactions; ++i)
        if (rng() % 4 == 0)
            mechanism.DisableReaction(i, false);
    mechanism.DisableReaction(reactions, false);
}

// What the Model page adds to a built model: species added by hand,
// equation kinds, expressions (some that do not compile, some that name a
// species only disabled reactions use) and concentrations.
inline void RandomModelSettings(std::mt19937_64& rng, ModelDescr& model)
{
    static const char* const expressions[] = {
        "[A]*2",         "C1 + 0.5*[B]", "t*$pi",          "exp(-T/298.15)*C2",
        "1.2345678901234567e-5*[A]",     "- 2^2 + [A]",    "min([A], [B], 2.5)",
        "[A] +",         "C99",          "[Q]",            "sin(",
        "[D]",           "C4*3",
    };
    const int added = static_cast<int>(rng() % 3);
    for (int i = 0; i < added; ++i)
        model.AddReagent(FormatC("X%d", i));
    for (int s = 0; s < model.speciesCount; ++s) {
        if (rng() % 3 == 0)
            model.SetValueAsDouble(s, 1, RandomValue(rng));
        switch (rng() % 4) {
        case 0:
            model.SetValue(s, 3, "0");
            break;
        case 1:
            model.SetValue(s, 3, FormatC("C%d", s + 1));
            model.SetValue(s, 5, expressions[rng() % std::size(expressions)]);
            break;
        default:
            break;
        }
    }
}

// A model as the Model page makes it over a random mechanism.
inline void RandomModel(std::mt19937_64& rng, ReactTable& mechanism, ModelDescr& model)
{
    RandomModelMechanism(rng, mechanism);
    ASSERT_TRUE(model.Build(mechanism));
    RandomModelSettings(rng, model);
}

// The warning of a load that reads model lines while a reaction line has an
// error, so that the model cannot be built.
constexpr const char* KeptLinesMessage =
    "The model is not built from the reactions yet:\n"
    "its nonstandard equations and initial concentrations\n"
    "are kept and take effect when it is built.";

// What the task file holds of two models is the same.
inline void ExpectSameModel(const ModelDescr& a, const ModelDescr& b)
{
    ASSERT_EQ(a.speciesCount, b.speciesCount);
    EXPECT_EQ(a.mechSpeciesCount, b.mechSpeciesCount);
    EXPECT_EQ(a.valid, b.valid);
    for (int s = 0; s < a.speciesCount; ++s) {
        SCOPED_TRACE(std::string(a.species.GetName(s).utf8_str()));
        EXPECT_EQ(a.species.GetName(s), b.species.GetName(s));
        const EquatRec& x = a.equations[static_cast<size_t>(s)];
        const EquatRec& y = b.equations[static_cast<size_t>(s)];
        EXPECT_EQ(x.mode, y.mode);
        EXPECT_EQ(x.excluded, y.excluded);
        // A steady species starts its search for consistent values from
        // its own value; an algebraic one's is computed over.
        if (x.mode == EquatAlgebraic) {
            EXPECT_EQ(x.valid, y.valid);
            EXPECT_EQ(x.valid ? x.expression : x.equation, y.valid ? y.expression : y.equation);
        } else {
            EXPECT_EQ(x.initConc, y.initConc);
        }
        if (x.mode == EquatSteady) {
            EXPECT_EQ(x.equation, y.equation);
        }
    }
}

// ------------------------------------------------------------------ conditions

// A temperature program, an automatic grid or a user grid (of all 250
// segments with `fullGrid`, else of up to 11), numbers of every size.
inline void RandomConditions(std::mt19937_64& rng, Conditions& c, bool fullGrid)
{
    c.a0 = rng() % 2 ? 298.15 : RandomValue(rng);
    c.a1 = rng() % 2 ? 0.0 : RandomValue(rng);
    c.a2 = rng() % 2 ? 0.0 : RandomValue(rng);
    c.autoStep = rng() % 3 == 0;
    c.tmax = RandomValue(rng, false);
    c.grid.SetT0(rng() % 2 ? 0.0 : RandomValue(rng));
    const int segments = fullGrid ? Conditions::GridCapacity : static_cast<int>(rng() % 12);
    for (int k = 0; k < segments && !c.autoStep; ++k) {
        const double end = RandomValue(rng);
        c.grid.AddSegment(end, rng() % 3 == 0 ? 0.0 : RandomValue(rng));
    }
}

inline void ExpectSameSegments(const TimeGrid& a, const TimeGrid& b)
{
    ASSERT_EQ(a.GetSegmentCount(), b.GetSegmentCount());
    EXPECT_EQ(a.GetT0(), b.GetT0());
    for (int i = 0; i < a.GetSegmentCount(); ++i) {
        EXPECT_EQ(a.GetSegment(i).count, b.GetSegment(i).count) << i;
        EXPECT_EQ(a.GetSegment(i).step, b.GetSegment(i).step) << i;
        EXPECT_EQ(a.GetSegment(i).end, b.GetSegment(i).end) << i;
    }
}

// The file holds the temperature program and the grid in use: tmax with
// the automatic step, the user's segments without it.
inline void ExpectSameConditions(const Conditions& a, const Conditions& b)
{
    EXPECT_EQ(b.a0, a.a0);
    EXPECT_EQ(b.a1, a.a1);
    EXPECT_EQ(b.a2, a.a2);
    EXPECT_EQ(b.autoStep, a.autoStep);
    EXPECT_EQ(b.grid.GetT0(), a.grid.GetT0());
    if (a.autoStep) {
        EXPECT_EQ(b.tmax, a.tmax);
    } else {
        ExpectSameSegments(b.grid, a.grid);
        EXPECT_EQ(b.grid.GetCount(), a.grid.GetCount());
    }
}

// ------------------------------------------------------------------ experiment

// Sets one cell (column 0: the row's time) present, with `extra` flags.
inline void PutExpCell(ExpDataTable& t, int row, int col, double v, uint32_t extra = 0)
{
    ExpValue& cell = col == 0 ? t.rows[row].time : t.rows[row].values[col - 1];
    cell.value = v;
    cell.flags = ExpPresent | extra;
}

// 1 to 20 columns (all 20 and 250 rows with `full`, else up to 29 rows),
// hidden columns, weights and values of every size, missing cells.
inline void RandomExperiment(std::mt19937_64& rng, ExpDataTable& a, bool full)
{
    const int n = full ? ExpMaxDataColumns : 1 + static_cast<int>(rng() % ExpMaxDataColumns);
    for (int k = 0; k < n; ++k) {
        a.AddColumnName(FormatC("S_%d", static_cast<int>(rng() % 100)));
        a.AppendCols(1);
        a.columns[k].weight = RandomValue(rng);
        a.columns[k].hidden = rng() % 4 == 0;
    }
    a.autoWeighting = rng() % 2 == 0;
    const int rows = full ? ExpTableRows : static_cast<int>(rng() % 30);
    for (int r = 0; r < rows; ++r) {
        PutExpCell(a, r, 0, RandomValue(rng));
        for (int k = 1; k <= n; ++k)
            if (rng() % 4 != 0)
                PutExpCell(a, r, k, RandomValue(rng));
    }
}

// Columns, weights (kept from two columns on), the weighting mode and
// every cell with its flags.
inline void ExpectSameExperiment(const ExpDataTable& a, const ExpDataTable& b)
{
    const int n = a.columnCount - 1;
    ASSERT_EQ(b.columnCount, a.columnCount);
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(b.columns[k].name, a.columns[k].name);
        EXPECT_EQ(b.columns[k].hidden, a.columns[k].hidden);
        if (n > 1) {
            EXPECT_EQ(b.columns[k].weight, a.columns[k].weight);
        }
    }
    if (n > 1) {
        EXPECT_EQ(b.autoWeighting, a.autoWeighting);
    }
    for (size_t r = 0; r < a.rows.size(); ++r) {
        const ExpDataRec& x = a.rows[r];
        const ExpDataRec& y = b.rows[r];
        ASSERT_EQ(x.time.flags, y.time.flags) << r;
        EXPECT_EQ(x.time.value, y.time.value) << r;
        for (int k = 0; k < n; ++k) {
            ASSERT_EQ(x.values[k].flags, y.values[k].flags) << r << " " << k;
            EXPECT_EQ(x.values[k].value, y.values[k].value) << r << " " << k;
        }
    }
}
