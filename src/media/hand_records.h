#pragma once
// The hand records: the score board of every hand settled since the user sat down, kept
// in the INI file "info.qv" so that the board of an earlier hand can be shown again. One
// section "juNum:<n>" per hand; for column i of the board (the lists State(0..7)) the key
// "count( i )" holds its number of lines and "count( i )( j )" its line j.
//
// The file lives in the user's data folder (the program folder of an installed client is
// not writable) and is deleted when the user leaves the table.
#include <string>

#include "base/window_model.h"

namespace quorral {
struct MediaContext;

// The score board's columns, and the most lines a column takes from the file: a larger
// count can only come from a damaged or hand-edited file.
inline constexpr int kScoreBoardColumns = 8;
inline constexpr int kMaxRecordLines = 1000;

// Full path of the hand-record file.
std::string HandRecordPath(MediaContext& ctx);

// Writes the board's columns (a family of eight list boxes) into the section of hand n,
// all keys in one replacement of the file. Keys an earlier write of the same section left
// and this one does not write again stay. False when the file could not be written; the
// records of the other hands are kept either way.
bool SaveHandRecord(MediaContext& ctx, int n, const ui::Family& columns);

// Fills the board's columns from the section of hand n; nothing when n is not above 0.
// Column by column: a missing count stops the load (this column and the later ones keep
// what they showed), so does a count that is not a number from 0 to kMaxRecordLines;
// otherwise the column takes that many lines, a missing or empty line reading as one
// space.
void LoadHandRecord(MediaContext& ctx, int n, const ui::Family& columns);

// Leaving the table: the file goes when it exists.
void DeleteHandRecords(MediaContext& ctx);

}  // namespace quorral
