#pragma once

// The memory of one printout: an address range of exactly 1 MB reserved
// without access and made usable one page at a time, so that text already
// stored never moves and line pointers stay valid while lines are added.

#include <cstddef>

namespace mirabo::mml {

constexpr std::size_t kPrintoutRange = 0x100000;

// A fresh reservation, or nullptr.
char* reserveRange();
// Makes [offset, offset + pageSize) of the range usable; false on failure.
bool commitPage(char* range, std::size_t offset);
// The printout in the range is done with: its end marker is forgotten, the
// committed pages stay for the next printout of the same owner.
void reuseRange(char* range);
void releaseRange(char* range);
std::size_t pageSize();

// Where the end marker of the printout in `range` lies. A client walking the
// lines stops at this address, not at any line that merely reads like the
// marker. Reusing or releasing the range forgets it.
void markEnd(char* range, const char* marker);
// The marker of the range that holds `line`, or nullptr when `line` lies in
// no range with a marker.
const char* endMarkerFor(const char* line);

// Ranges handed over to clients, so that a client's free call releases only
// what the module gave it.
void noteHandedOver(char* range);
// True (and forgotten) when the range was handed over and not yet freed.
bool takeHandedOver(char* range);

}  // namespace mirabo::mml
