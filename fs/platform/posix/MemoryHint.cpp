// Memory hints on hosts other than Windows: where the kernel offers it, a
// block's whole 2 MiB spans are marked for huge pages. An archive's entry
// table is read into fresh memory, and on a virtual machine a first touch of
// each 4 KiB page costs more than the copy. A hint only; when it fails
// nothing changes.
#include <sys/mman.h>

#include <cstdint>

#include "Platform.h"

void AdviseLargeBlock(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t span = std::uintptr_t{2} << 20;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (start + span - 1) & ~(span - 1);
    const std::uintptr_t to = (start + size) & ~(span - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}
