#pragma once
// Item records of the older binary score files. A stored record is the in-memory record
// without its 8-byte reserved slot: a big-endian length L (the record size less 4), the
// type code and the scale, then for bar items the two flag bytes, the clock and the slot
// (big-endian), from version 4.0 on the colour and playback offset bytes, and the class's
// own fields in the old layout. Reading lands the bytes behind the reserved slot, so the
// offsets of the old layout hold, and then brings the record to the current layout.
//
// Every read and every growth is checked against the stored record and the room of the
// scratch record; what does not fit is TError 3.

#include "items/BarItem.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace kantorel
{
struct TNoteHead;
struct CRawHead;
struct TFontDesc;

// Moves the bit fields of a stored flag byte, listed from the most significant bit down,
// to the current order, listed from the least significant bit up; each field keeps its
// own bit order. `widths` gives the fields from the first declared.
uint8_t ConvertStoredBits (uint8_t stored, std::initializer_list<int> widths);
// The inverse (the current byte in its stored form), for writers of test files.
uint8_t StoreCurrentBits (uint8_t current, std::initializer_list<int> widths);

// Opens n zero bytes at `at` inside the record (the bytes behind move up, the size grows
// by n). A place outside the record, or a size past `room`, is TError 3.
void InsertBytes (CScoreItem& record, int at, int n, int room);

// Reads one stored bar-item record from `stored` (`available` bytes, the record and
// whatever follows it) into `scratch` (`room` bytes, at most kMaxItemSize), revived as the
// class of its type code and brought to the current layout. `consumed` receives the
// stored bytes the record took. A length that does not fit the bytes or the room, a type
// outside 8 to 175 that is not the end marker, or a conversion that reads or grows past
// the record is TError 3. `frames` is set when the record is a guitar frame.
CBarItem& ReadLegacyBarItem (const uint8_t* stored, int available, uint8_t* scratch, int room, int& consumed,
                             bool* frames = nullptr);

// The stored bytes of a record whose stored length is `length`, header included, for the
// reader's current file: length - 4 (the record without the reserved slot and the table
// pointer it replaced).
inline int StoredBytesOfLength (int length) { return length - 4; }

// Holds a converted note head to what the present head means: not selected, the unused
// bits and byte clear, an accidental code of at most 5, pitch and velocities of at most 127.
void HoldLegacyHead (TNoteHead& head);

// Holds the rhythm bytes of a converted note or rest to a duration the present record has.
void HoldLegacyRhythm (CRawHead& item);

// The fonts of the classes whose records store one font reference and no text runs
// (hairpins, bar numbers): a stored font goes through `resolve` (the loader's family
// numbers and sizes), an empty one becomes the default text font. False for other classes.
bool ResolveLegacyItemFont (CBarItem& item, const std::function<void (TFontDesc&)>& resolve);

// A stored note mark of `storedLength` bytes and old kind `kind` in the present layout at
// `out` (room for TNoteMark::kMaxSize bytes): kinds 7 to 47 move up by one and 48 becomes
// 7, and bytes are opened or removed behind its first 8 to the kind's length. Returns
// that length; 0 for a kind without a present layout or a length below 8.
int ResizeStoredMark (const uint8_t* old, int storedLength, int kind, uint8_t* out);

// Fills `scratch` (`room` bytes, at most kMaxItemSize) from one item record of an old
// version-2 file (little-endian, bit fields from bit 0 up: int16 size at 0, type code at
// 2, flag bytes at 4 and 5, clock at 6, slot at 8, the class's fields from 10 as the
// present record has them from 20), revived as the class of its type code. `consumed`
// receives the stored record's size. A size below 10, odd or past `available`, or fields
// that run past the record or the room, are TError 3. The end marker (255) gives a
// header-only record; a code the program has no class for a deleted record.
CBarItem& ConvertOldRecord (const uint8_t* old, int available, uint8_t* scratch, int room, int& consumed);

// The version a late fix-up compares with: the version of the file being loaded, or the
// reader's fix-up level (768 or 1024) when no load is going on. The level only tells
// files before 4.0 from later ones; steps that depend on later versions need the file's.
int LegacyFileVersion (int fixupLevel);

// The base steps of the family, for readers that convert records themselves.
// Brings the bar-item fields of a record read from a file before version 3.0 to the
// current layout (the old-Mac layout also lacks the colour bytes).
void UpgradeLegacyBarItem (CBarItem& item, int room);
// Late corrections of the base: the colour bytes missing before version 3.0.
void FixupLegacyBarItem (CBarItem& item, int version, int room);
} // namespace kantorel
