#pragma once
#include <cstddef>

namespace engine::SqliteMemory {

// Gives SQLite recycled blocks of a few size classes, so that a steady write of the key-value
// store (the balance at every reward) takes nothing from the system heap once the blocks it uses
// exist. Must run before SQLite starts; the key-value store calls it before opening its first
// file. False when SQLite was already started with its own memory.
bool Install();

// Blocks taken from the system heap for SQLite since the start. Freed blocks are kept for reuse:
// every small one, and a few large ones.
std::size_t SystemBlocks();

}  // namespace engine::SqliteMemory
