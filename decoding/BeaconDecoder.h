// SPDX-License-Identifier: GPL-3.0-or-later
//
// The beacon text decoder: turns the paste box's whole text into the record store.
#pragma once

#include <cstdint>
#include <string_view>

namespace Module1 {

class BeaconRecord;
class FrameReading;

// Decodes the whole text from scratch: sets RecordCount to 0, then stores each frame, in line
// order, in slots 1, 2, ... (the first RecordSlots frames; FramesFound counts them all), and
// beside each how its fields read (FieldReadings) and where its line stands in the text
// (FrameLines). Slots above the new count keep their values
// and readings. CurrentLine is left holding the last line, normalised.
void DecodeBeaconText(std::u16string_view text);

// The same decode for a text as a text widget holds it, where a paragraph separator (U+2029)
// or a line separator (U+2028) stands for a line break: exactly DecodeBeaconText of the text
// with each of them replaced by CR LF, without building that text.
void DecodeDisplayedText(std::u16string_view rawText);

// The frames among the lines of a text as a text widget holds it (the whole text, or one block's
// text): as many as DecodeDisplayedText counts in it, found the same way, storing nothing.
std::int64_t CountFrames(std::u16string_view displayedText);

// Converts the bytes read from a frame's three fields into engineering values: RSSI as read,
// battery current in mA (byte 0 is -10 A, byte 255 is +10 A) and battery voltage in V (byte 255
// is 20 V).
void StoreFrame(const FrameReading& fields, BeaconRecord& record);

}  // namespace Module1
