// Counting heap allocations: the measuring program replaces the C library's
// allocation functions (through which operator new allocates as well) with
// counting ones. Only allocations made while armed are counted, and none made
// by the host's services inside a library call.
#pragma once
#include <cstdint>

namespace bench {

void arm_allocations();
void disarm_allocations();
uint64_t allocations();  // counted since the start of the program

// Whether the counter sees malloc and operator new at all; false means the
// replacement is not in effect and a count of zero proves nothing.
bool allocation_counter_works();

}  // namespace bench
