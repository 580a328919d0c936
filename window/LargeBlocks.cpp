// SPDX-License-Identifier: GPL-3.0-or-later
#include "LargeBlocks.h"

#include <cstdlib>  // says which C library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace LargeBlocks {

void ReturnToTheSystemWhenFreed() {
#if defined(__GLIBC__)
    // Setting the threshold also turns off its adjustment to the blocks freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace LargeBlocks
