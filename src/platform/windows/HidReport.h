#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Windows' HID class driver takes a report only in a buffer of exactly the
// length the collection declares (report id byte included), while keyloom
// always speaks in its own 8-byte reports. These rules fit one to the other.
namespace keyloom::platform::windows {

// The buffer to hand the driver for a report of `length` bytes (byte 0 the
// report id) to a collection that declares `deviceLength`: zero-padded up
// to it; as given when the collection declares 0 (unknown: let the driver
// judge). Empty when the report is longer than the collection takes, since
// cutting it would send the keyboard a different command.
std::vector<uint8_t> SizedReport(const uint8_t* data, size_t length, uint16_t deviceLength);

// Copies a fetched feature report back into the caller's `length`-byte
// buffer: as much as both hold, the rest of the caller's buffer zeroed.
void CopyReply(const std::vector<uint8_t>& reply, uint8_t* data, size_t length);

}  // namespace keyloom::platform::windows
