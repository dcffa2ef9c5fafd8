#pragma once
// Memory that a large piece of work has freed given back to the system. The allocator
// keeps freed memory for the process to use again, above all what other threads used,
// each in an area of its own: after the sort keys of a million texts, made on every
// processor, the process would stay that much larger.

// Gives back every whole page of freed memory that the allocator holds.
void ReturnFreeMemoryToSystem();
