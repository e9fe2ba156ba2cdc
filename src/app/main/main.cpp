#include "app/shell/Application.h"

#include <malloc.h>

int main(int argc, char** argv)
{
    // By default each thread that allocates gets a heap of its own, and
    // each such heap holds 64 MiB of address space: Qt's painting threads,
    // which the start-up keeps, and the workers of every job would hold
    // hundreds of MiB that a page or its undo then cannot have. Two heaps
    // serve the few threads that allocate at once; the pixel tiles come
    // from their own allocator.
    mallopt(M_ARENA_MAX, 2);
    return kiln::RunApplication(argc, argv);
}
