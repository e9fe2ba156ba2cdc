/*
 * Builds and parses the message a second start sends to the first. EncodeForwardMessage writes two
 * numbers and the path; CForwardReader::Feed takes the same bytes back in pieces of any size,
 * filling the header first and then the path. Once the state is Invalid, no further bytes change
 * it.
 */
#include "platform/SingleInstance.h"

#include <algorithm>

namespace kiln {

namespace {

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint32_t GetU32(std::string_view bytes)
{
    uint32_t v = 0;
    // Starts at the highest byte, so the bytes 06 48 06 48 give 0x48064806.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
    return v;
}

} // namespace

std::string SingleInstanceName(uint32_t userId)
{
    return "vos_tel-" + std::to_string(userId);
}

std::string EncodeForwardMessage(uint32_t marker, std::string_view path)
{
    // Empty cannot be mistaken for a message, since even an empty path encodes to 8 header bytes.
    if (path.size() > kMaxForwardedPathBytes)
        return {};
    std::string message;
    message.reserve(kForwardHeaderBytes + path.size());
    PutU32(message, marker);
    PutU32(message, static_cast<uint32_t>(path.size()));
    message.append(path);
    return message;
}

CForwardReader::State CForwardReader::Feed(std::string_view bytes)
{
    if (state == State::Invalid)
        return state;
    if (state == State::Complete) {
        if (!bytes.empty())
            state = State::Invalid;
        return state;
    }
    if (header.size() < kForwardHeaderBytes) {
        const size_t take = std::min(bytes.size(), kForwardHeaderBytes - header.size());
        header.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (header.size() < kForwardHeaderBytes)
            return state;
        marker = GetU32(header);
        length = GetU32(std::string_view(header).substr(4));
        // Tested before the reserve, so an announced length never reserves more than the limit.
        if (length > kMaxForwardedPathBytes)
            return state = State::Invalid;
        path.reserve(length);
    }
    const size_t missing = length - path.size();
    if (bytes.size() > missing)
        return state = State::Invalid;
    path.append(bytes);
    // A length of 0 completes here, in the same call that fills the header.
    if (path.size() == length)
        state = path.find('\0') == std::string::npos ? State::Complete : State::Invalid;
    return state;
}

} // namespace kiln
