// Placeholder until the pools arrive: every request goes to the heap.
#include "Libs/Runtime/CustomAlloc.h"

#include <cstdlib>

void InitCustomAlloc(int32_t*, int32_t) {}
void* CustomAllocate(uint32_t size) { return std::malloc(size ? size : 1); }
void CustomFree(void* pointer) { std::free(pointer); }
void ReportCustomAlloc() {}
