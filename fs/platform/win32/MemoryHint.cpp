// Memory hints on Windows: none. Windows keeps its own counsel on large pages
// for ordinary allocations.
#include "Platform.h"

void AdviseLargeBlock(void*, std::size_t) {}
