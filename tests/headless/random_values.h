// Random numbers of the kinds that trouble a text format: ordinary values a
// user types, values that need all 17 digits, tiny and subnormal ones, huge
// ones, negative zero. For the write -> read -> write property tests.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "support/textio.h"

inline double RandomValue(std::mt19937_64& rng, bool negative = true)
{
    static const double typed[] = {1,      2.5,   0.1,     0.05, 298.15,    1e10,  1.5e-3,
                                   50,     12.3456, 10001, 10002, 1.23456e4, 0.0001, 1234567,
                                   0.3,    7.5e-8, 1e-300, 1e300,     0.0};
    std::uniform_int_distribution<int> kind(0, 6);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double v = 0;
    switch (kind(rng)) {
    case 0:
        v = typed[std::uniform_int_distribution<size_t>(0, std::size(typed) - 1)(rng)];
        break;
    case 1:  // small integers
        v = static_cast<double>(std::uniform_int_distribution<int>(1, 100000)(rng));
        break;
    case 2:  // full precision over a moderate range
        v = unit(rng) * std::pow(10.0, std::uniform_int_distribution<int>(-12, 12)(rng));
        break;
    case 3: {  // any finite double
        uint64_t bits;
        do {
            bits = rng();
            std::memcpy(&v, &bits, sizeof v);
        } while (!std::isfinite(v) || v == 0);
        break;
    }
    case 4:  // tiny, subnormal included
        v = unit(rng) * std::pow(10.0, std::uniform_int_distribution<int>(-320, -290)(rng));
        if (v == 0)
            v = 4.9406564584124654e-324;
        break;
    case 5:  // huge
        v = (1.0 + unit(rng)) * std::pow(10.0, std::uniform_int_distribution<int>(290, 307)(rng));
        break;
    default:  // a few decimals, as typed, that a shorter format may round
        v = std::round(unit(rng) * 1e6) /
            std::pow(10.0, std::uniform_int_distribution<int>(0, 9)(rng));
        if (v == 0)
            v = 1e-9;
        break;
    }
    if (negative && (rng() & 1))
        v = -std::fabs(v);
    else
        v = std::fabs(v);
    return v;
}

// Runs a property check once with `seed` in the C locale, then with the next
// seed under a comma-decimal locale (skipped when none is installed): what
// files hold must not depend on the user's locale.
template <typename Run>
void RunInBothLocales(Run run, uint64_t seed)
{
    run(seed);
    CommaLocale comma;
    if (!comma.active)
        GTEST_SKIP() << "no comma locale installed";
    run(seed + 1);
}
