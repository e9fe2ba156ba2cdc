#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kiln {

// One running instance per user. The first start holds a lock named from
// "vos_tel" and the user id and listens on a local socket of the same name;
// a second start sends it one message with its file path, waits for the
// one-byte reply that says the first has handled it, and exits.
//
// A message is the marker, the path's length in bytes and the path in UTF-8
// without a terminator; both numbers are 32-bit little-endian. The first
// start acts only on messages that carry kForwardMarker. An empty path asks
// the first start to come forward without opening anything.

constexpr uint32_t kForwardMarker = 0x48064806u;
// Longer than any path the system accepts (PATH_MAX is 4096 with its zero).
constexpr uint32_t kMaxForwardedPathBytes = 4096;
constexpr size_t kForwardHeaderBytes = 8;
// What the first start answers once the path is open.
constexpr char kForwardReply = '\x01';

// "vos_tel-" followed by the user id in decimal.
std::string SingleInstanceName(uint32_t userId);

// The message for path; empty when the path is longer than the limit.
std::string EncodeForwardMessage(uint32_t marker, std::string_view path);

// Reads one message as it arrives in pieces. It never holds more than one
// message's bytes: a length above the limit, a path with a zero byte or
// bytes after the message make the message invalid.
class CForwardReader {
public:
    enum class State { Incomplete, Complete, Invalid };

    State Feed(std::string_view bytes);
    State GetState() const { return state; }
    // Valid once the state is Complete.
    uint32_t Marker() const { return marker; }
    const std::string& Path() const { return path; }

private:
    State state = State::Incomplete;
    std::string header;
    uint32_t marker = 0;
    uint32_t length = 0;
    std::string path;
};

} // namespace kiln
