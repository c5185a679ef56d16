#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Register values to list positions and back, and capability bits.

// Shown when TableEntryAt is asked for a position the table does not have.
inline constexpr const char* kTableIndexWarning = "ItemIndex out about Tab: 0 will be send";

// Position of the first element equal to value, -1 when there is none.
int IndexInTable(int value, std::span<const int> table);

// table[index]; any index outside the table shows kTableIndexWarning and gives 0.
int TableEntryAt(int index, std::span<const int> table);

// Bit n (0..63) of mask; false for any other n.
bool IsBitSet(int n, std::int64_t mask);

// What shows kTableIndexWarning: a modal warning box unless replaced. An empty handler puts
// the box back. Returns the handler that was in place.
using TableWarningHandler = std::function<void(const std::string& text)>;
TableWarningHandler SetTableWarningHandler(TableWarningHandler handler);
