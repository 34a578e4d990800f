#pragma once

// Heap allocations made by the benchmark process so far (the program's operator new counts them).
long allocationCount();
