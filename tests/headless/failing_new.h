// Lets a test make one chosen allocation fail as running out of memory
// would: the test program's global operator new counts allocations and
// throws std::bad_alloc at the one asked for.
#pragma once

// Restarts the count; allocation n (1-based) from now on throws, once.
// 0 fails nothing.
void FailAllocation(long n);
// Allocations since the last FailAllocation.
long AllocationCount();
