// Room for the decoded text of long lines. On this kind of machine the
// kernel's zeroing of fresh pages costs far more than decoding into them,
// so a long line's text goes onto huge pages, and the room of a long line
// the viewer has dropped is kept for the next one: paging through a file
// of lines of tens of megabytes then decodes into memory already in place.
#pragma once

#include <QString>

#include <cstdint>

// Texts shorter than this take fresh room of their own.
inline constexpr int64_t long_text_units = int64_t(1) << 20;

// A text of `units` UTF-16 units, not yet written.
QString room_for_units(int64_t units);

// A text no longer wanted: its room is kept for a later one when it is
// long and no one else holds it.
void give_back_room(QString&& text);
// Drops the oldest rooms kept but a few hundred megabytes' worth.
void trim_spare_rooms();

// The bytes held by rooms given back and not yet taken again.
int64_t spare_room_bytes();
