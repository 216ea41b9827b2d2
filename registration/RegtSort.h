#pragma once
// The values of the setting RegtSort, the order of the transaction list. The list sorts
// its rows by them, and the batch transmission keeps each reply under the row's value of
// the same order. Any other value: no order.

namespace RegtSort {
inline constexpr int ByControl = 0; // Status, Control
inline constexpr int ByName = 1;    // Status, FullName
inline constexpr int ByPlate = 2;   // Status, PlateNo
inline constexpr int BySticker = 3; // StickerNo: no entry in the list, the batch keeps it
inline constexpr int ByDate = 5;    // Status, ProcDate
} // namespace RegtSort
