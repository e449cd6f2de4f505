// What two loads of task files must agree on.
#pragma once

#include <gtest/gtest.h>

#include "random_task.h"
#include "task_fixture.h"

// The rates a model built from the mechanism gives; the equations'
// comparison is ExpectSameModel's.
inline void ExpectSameRates(const ModelDescr& a, const ModelDescr& b)
{
    ASSERT_EQ(a.rateCount, b.rateCount);
    for (int j = 0; j < a.rateCount; ++j) {
        SCOPED_TRACE(j);
        const RateRec& x = a.rates[static_cast<size_t>(j)];
        const RateRec& y = b.rates[static_cast<size_t>(j)];
        EXPECT_EQ(x.row, y.row);
        EXPECT_EQ(x.disabled, y.disabled);
        EXPECT_EQ(x.text, y.text);
        EXPECT_EQ(x.A, y.A);
        EXPECT_EQ(x.Ea, y.Ea);
        EXPECT_EQ(x.n, y.n);
    }
}

// Two loads of files that should hold the same task.
inline void ExpectSameLoadedTask(TaskObjects& a, TaskObjects& b)
{
    EXPECT_EQ(b.description, a.description);
    EXPECT_EQ(b.mechanism.T0, a.mechanism.T0);
    EXPECT_EQ(b.mechanism.IsValid(), a.mechanism.IsValid());
    ExpectSameRows(a.mechanism, b.mechanism);
    // An empty model is the same whether it was built or not (a data file
    // of the DOS edition without reactions builds none).
    if (a.model.speciesCount > 0 || b.model.speciesCount > 0 || !a.mechanism.IsValid()) {
        EXPECT_EQ(b.model.built, a.model.built);
    }
    ExpectSameModel(a.model, b.model);
    ExpectSameRates(a.model, b.model);
    EXPECT_EQ(b.model.pendingNonstandard, a.model.pendingNonstandard);
    EXPECT_EQ(b.model.pendingInitial, a.model.pendingInitial);
    ExpectSameConditions(a.conditions, b.conditions);
    ExpectSameExperiment(a.experiment, b.experiment);
}
