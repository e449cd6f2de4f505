#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "mechanism_fill.h"
#include "model/fitdata.h"
#include "model/modeldescr.h"
#include "model/namelist.h"

namespace {

void Put(ExpDataTable& t, int row, int col, double v, uint32_t extra = 0)
{
    ExpValue& cell = col == 0 ? t.rows[row].time : t.rows[row].values[col - 1];
    cell.value = v;
    cell.flags = ExpPresent | extra;
}

void AddColumns(ExpDataTable& t, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        t.AddColumnName(name);
        t.AppendCols(1);
    }
}

NameList Species(std::initializer_list<const char*> names)
{
    NameList list;
    for (const char* name : names)
        list.Add(name, 0);
    return list;
}

struct FitDeleter
{
    void operator()(FitData* f) const { FreeFitData(f); }
};
using FitPtr = std::unique_ptr<FitData, FitDeleter>;

}  // namespace

TEST(FitData, CurvesOfVisibleColumnsNamingSpecies)
{
    ExpDataTable t(6);
    AddColumns(t, {"B", "X", "A", "C"});
    t.columns[0].weight = 0.5;
    t.columns[2].weight = 2.0;
    t.columns[3].hidden = true;
    // Row 0: t 0, all cells; row 1: excluded; row 2: no time;
    // row 3: t 2, B absent, A excluded; row 4: t 3.
    for (int c = 0; c <= 4; ++c)
        Put(t, 0, c, c);
    Put(t, 1, 0, 1.0, ExpExcluded);
    Put(t, 1, 1, 99.0);
    Put(t, 2, 1, 98.0);
    Put(t, 3, 0, 2.0);
    Put(t, 3, 3, 7.0, ExpExcluded);
    Put(t, 4, 0, 3.0);
    Put(t, 4, 1, 5.0);
    Put(t, 4, 3, 6.0);

    FitPtr fit(t.MakeFitData(Species({"A", "B", "C"})));
    ASSERT_TRUE(fit);
    // X is no species and C is hidden: two curves, in column order.
    ASSERT_EQ(fit->curveCount, 2);
    ASSERT_EQ(fit->pointCount, 3);
    EXPECT_EQ(fit->times[0], 0.0);
    EXPECT_EQ(fit->times[1], 2.0);
    EXPECT_EQ(fit->times[2], 3.0);

    EXPECT_STREQ(fit->names[0], "B");
    EXPECT_EQ(fit->speciesIndex[0], 1);
    EXPECT_EQ(fit->weights[0], 0.5);
    EXPECT_EQ(fit->values[0][0], 1.0);
    EXPECT_EQ(fit->flags[0][1], 0u);          // absent cell: still a point
    EXPECT_EQ(fit->values[0][1], 0.0);
    EXPECT_EQ(fit->values[0][2], 5.0);

    EXPECT_STREQ(fit->names[1], "A");
    EXPECT_EQ(fit->speciesIndex[1], 0);
    EXPECT_EQ(fit->weights[1], 2.0);
    EXPECT_EQ(fit->flags[1][0], ExpPresent);
    EXPECT_EQ(fit->flags[1][1], ExpPresent | ExpExcluded);
    EXPECT_EQ(fit->values[1][1], 7.0);
    EXPECT_EQ(fit->values[1][2], 6.0);

    // The weighted mean square over the used points: B's 1 and 5 with
    // weight 0.5, A's 3 and 6 with weight 2.
    EXPECT_DOUBLE_EQ(FitMeanSquare(*fit), (0.25 * (1 + 25) + 4 * (9 + 36)) / 4);

    // The copy does not follow later edits of the table.
    t.rows[0].time.value = 42.0;
    EXPECT_EQ(fit->times[0], 0.0);
}

TEST(FitData, AutomaticWeights)
{
    ExpDataTable t(5);
    AddColumns(t, {"A", "B", "C", "D"});
    t.autoWeighting = true;
    t.columns[0].weight = 9.0;   // not used with automatic weights
    Put(t, 0, 0, 0.0);
    Put(t, 1, 0, 1.0);
    Put(t, 2, 0, 2.0);
    // A: 3 and 4, and an excluded 100 that does not count: 1/sqrt(12.5).
    Put(t, 0, 1, 3.0);
    Put(t, 1, 1, -4.0);
    Put(t, 2, 1, 100.0, ExpExcluded);
    // B: only zeros; C: no values at all.
    Put(t, 0, 2, 0.0);
    Put(t, 1, 2, 0.0);
    // D: 1, 2, 2: mean square 3.
    Put(t, 0, 4, 1.0);
    Put(t, 1, 4, 2.0);
    Put(t, 2, 4, 2.0);

    FitPtr fit(t.MakeFitData(Species({"A", "B", "C", "D"})));
    ASSERT_TRUE(fit);
    ASSERT_EQ(fit->curveCount, 4);
    EXPECT_DOUBLE_EQ(fit->weights[0], 0.28284271247461901);   // 1/sqrt(12.5)
    EXPECT_EQ(fit->weights[1], 1.0);
    EXPECT_EQ(fit->weights[2], 1.0);
    EXPECT_DOUBLE_EQ(fit->weights[3], 0.57735026918962576);   // 1/sqrt(3)
    // Each curve with values weighs in with a mean square of 1 per point;
    // B's two zeros count as points.
    EXPECT_DOUBLE_EQ(FitMeanSquare(*fit), (2 + 0 + 3) / 7.0);
}

TEST(FitData, NothingToFitGivesNull)
{
    const NameList species = Species({"A"});
    ExpDataTable t(3);
    EXPECT_EQ(t.MakeFitData(species), nullptr);         // no data column
    AddColumns(t, {"A", "Z"});
    Put(t, 0, 1, 1.0);
    EXPECT_EQ(t.MakeFitData(species), nullptr);         // no valid row
    Put(t, 0, 0, 0.0, ExpExcluded);
    EXPECT_EQ(t.MakeFitData(species), nullptr);
    t.rows[0].time.flags = ExpPresent;
    t.columns[0].hidden = true;
    EXPECT_EQ(t.MakeFitData(species), nullptr);         // hidden and unknown only
    t.columns[0].hidden = false;
    FitPtr fit(t.MakeFitData(species));
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->curveCount, 1);
    FreeFitData(nullptr);
}

TEST(FitData, LongNamesAreCutTo31Characters)
{
    const wxString name = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";   // 40 characters
    ExpDataTable t(2);
    t.AddColumnName(name);
    t.AppendCols(1);
    Put(t, 0, 0, 1.0);
    NameList species;
    species.Add(name, 0);
    FitPtr fit(t.MakeFitData(species));
    ASSERT_TRUE(fit);
    EXPECT_STREQ(fit->names[0], "abcdefghijklmnopqrstuvwxyz01234");
    EXPECT_EQ(std::strlen(fit->names[0]), 31u);
}

TEST(FitData, SpeciesMatchFollowsTheListsCaseRule)
{
    ExpDataTable t(2);
    AddColumns(t, {"ab"});
    Put(t, 0, 0, 1.0);
    NameList species = Species({"AB"});
    EXPECT_EQ(t.MakeFitData(species), nullptr);
    species.caseInsensitive = true;
    FitPtr fit(t.MakeFitData(species));
    ASSERT_TRUE(fit);
    EXPECT_STREQ(fit->names[0], "ab");
}

TEST(FitData, CurvesIndexTheModelsSpecies)
{
    ReactTable mech;
    FillMechanism(mech, {{"A = B", 1}, {"B = C", 1}});
    ModelDescr model;
    ASSERT_TRUE(model.Build(mech));
    ASSERT_EQ(model.species.GetName(2), "C");

    ExpDataTable t(2);
    AddColumns(t, {"C", "Q", "A"});
    Put(t, 0, 0, 1.0);
    FitPtr fit(t.MakeFitData(model));
    ASSERT_TRUE(fit);
    ASSERT_EQ(fit->curveCount, 2);
    EXPECT_EQ(fit->speciesIndex[0], 2);
    EXPECT_EQ(fit->speciesIndex[1], 0);
    EXPECT_STREQ(fit->names[1], "A");
}
