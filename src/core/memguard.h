#pragma once
// Allocations whose size comes from a file or a typed number ask here
// first. A request beyond the machine's memory can never be met, and on a
// system that overcommits memory it may seem to succeed and have the
// program killed later: the caller shows the low-memory message and keeps
// its old data instead. A request that passes may still be refused
// (std::bad_alloc), which the callers catch the same way.
#include <cstdint>

bool MemoryFits(std::uint64_t bytes);
// Bytes for count items of itemSize each, without overflow.
bool MemoryFits(std::uint64_t count, std::uint64_t itemSize);

// Tests: a smaller budget in bytes; 0 gives back the machine's memory.
void SetMemoryBudget(std::uint64_t bytes);
