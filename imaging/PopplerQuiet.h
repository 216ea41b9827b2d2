#pragma once

namespace docimage {

// Poppler made quiet for the life of the process: its messages about broken files are
// neither formatted nor passed on (the caller reports the outcome), and its process-wide
// parameters (character tables, font configuration) are made once instead of with every
// document. Safe to call from any thread, as often as wanted.
void QuietPoppler();

} // namespace docimage
