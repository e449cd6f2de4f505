// The extent of a set of values: {minimum, maximum}. A query that meets no
// value returns the empty range, whose minimum is the largest finite double
// and whose maximum is its negative, so that including any value fixes both.
#pragma once

#include <cfloat>

struct Range
{
    double minimum = DBL_MAX;
    double maximum = -DBL_MAX;

    Range() = default;
    Range(double lo, double hi) : minimum(lo), maximum(hi) {}

    static Range Empty() { return Range(); }
    bool IsEmpty() const { return maximum < minimum; }

    // NaN is no value and leaves the range as it is.
    void Include(double x)
    {
        if (x < minimum)
            minimum = x;
        if (maximum < x)
            maximum = x;
    }
    // Union with another range; an empty one changes nothing.
    void Include(const Range& r)
    {
        if (r.minimum < minimum)
            minimum = r.minimum;
        if (maximum < r.maximum)
            maximum = r.maximum;
    }
};
