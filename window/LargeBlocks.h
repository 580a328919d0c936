// SPDX-License-Identifier: GPL-3.0-or-later
//
// Memory the program's large blocks held is given back to the system as soon as they are freed.
//
// A paste of megabytes passes through a few copies of its text (the clipboard's, the inserted
// fragment's) that live for a moment. With the C library's default, freeing one large block
// raises the size from which blocks are mapped on their own to that block's size, so the next
// copies of that size land in the heap and stay resident after they are freed: a 10 MB paste
// then kept some 15 MiB more than it needed. A fixed size (1 MiB) keeps every copy that large
// mapped on its own and returned when it goes. Where the C library has no such setting, nothing
// changes.
#pragma once

namespace LargeBlocks {

// Called once, before the application object is made.
void ReturnToTheSystemWhenFreed();

}  // namespace LargeBlocks
