// Feeds arbitrary bytes to the packed-DIB reader as a clipboard or scanner
// block: the view must be refused or convert within the block, never read
// outside it, allocate beyond what the block can describe, or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/CDIB.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const kiln::CDIB dib(data, size);
    kiln::CImage1 one;
    kiln::CImage8 grey;
    kiln::CImage32 colour;
    const bool ok1 = dib.CopyTo1(one);
    const bool ok8 = dib.CopyTo8(grey);
    const bool ok32 = dib.CopyTo32(colour);
    // At most one conversion fits a depth, and only a valid view converts.
    if (ok1 + ok8 + ok32 > 1 || ((ok1 || ok8 || ok32) && !dib.IsValid()))
        std::abort();
    return 0;
}
