#pragma once

/// How many times the program has allocated with operator new so far: a benchmark reports
/// how many allocations a step takes, since the objects a template makes are cold in the
/// frames that make them and each allocation is a trip to memory the time hides.
long AllocationCount();
