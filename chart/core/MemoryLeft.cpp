#include "MemoryLeft.h"

#include <QtGlobal>
#include <new>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace Kymoline {

// Asked of the system directly where it can be: untouched pages cost
// nothing there, where an allocator's own bookkeeping (a sanitizer's shadow
// of every byte) would write them all.
bool MemoryLeft(std::size_t bytes)
{
#ifdef Q_OS_UNIX
    void *probe = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    munmap(probe, bytes);
    return true;
#else
    // Called as functions, not through a new-expression: compilers may drop
    // an allocation made by one that nothing reads, and did.
    try {
        ::operator delete(::operator new(bytes));
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
#endif
}

}  // namespace Kymoline
