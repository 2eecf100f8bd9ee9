#pragma once

// The one table of message types and field offsets the server speaks. Every
// encoder, decoder and log line reads its offsets from here.

#include "wire/packet.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace quorral::server::wire {

namespace header {
inline constexpr Field kType{3, 1};
// The seat a message is about, as a mask: 1, 2, 4, 8 for seats 0..3.
inline constexpr Field kSeatMask{6, 1};
// Chosen by the server per connection; the client echoes the last one it saw.
inline constexpr Field kSessionTag{260, 2};
} // namespace header

enum class Direction : std::uint8_t { FromClient, FromServer };

struct MessageInfo {
    std::uint8_t type;
    Direction direction;
    std::string_view name;
    // Whether this server version decodes the message; the rest are logged
    // as a byte dump and ignored until the game grows to need them.
    bool decoded;
};

namespace type {
inline constexpr std::uint8_t kTrumpCall = 2;
inline constexpr std::uint8_t kBuryKitty = 4;
inline constexpr std::uint8_t kPlayCards = 7;
inline constexpr std::uint8_t kReadyLeave = 16;
inline constexpr std::uint8_t kLogin = 18;
inline constexpr std::uint8_t kChatLine = 19;
inline constexpr std::uint8_t kKeepAlive = 24;
inline constexpr std::uint8_t kReconnect = 28;

inline constexpr std::uint8_t kLoginReply = 18;
} // namespace type

inline constexpr std::array kMessages{
    MessageInfo{type::kTrumpCall, Direction::FromClient, "TrumpCall", false},
    MessageInfo{type::kBuryKitty, Direction::FromClient, "BuryKitty", false},
    MessageInfo{type::kPlayCards, Direction::FromClient, "PlayCards", false},
    MessageInfo{type::kReadyLeave, Direction::FromClient, "ReadyLeave", false},
    MessageInfo{type::kLogin, Direction::FromClient, "Login", true},
    MessageInfo{type::kChatLine, Direction::FromClient, "ChatLine", false},
    MessageInfo{type::kKeepAlive, Direction::FromClient, "KeepAlive", true},
    MessageInfo{type::kReconnect, Direction::FromClient, "Reconnect", false},
    MessageInfo{type::kLoginReply, Direction::FromServer, "LoginReply", true},
};

// Login and LoginReply share type 18, so a type is unique only per direction.
constexpr bool typesUniquePerDirection()
{
    for (std::size_t i = 0; i < kMessages.size(); ++i)
        for (std::size_t j = i + 1; j < kMessages.size(); ++j)
            if (kMessages[i].type == kMessages[j].type
                && kMessages[i].direction == kMessages[j].direction)
                return false;
    return true;
}
static_assert(typesUniquePerDirection(), "two messages of one direction share a type");

constexpr const MessageInfo* findMessage(std::uint8_t messageType, Direction direction)
{
    for (const MessageInfo& info : kMessages)
        if (info.type == messageType && info.direction == direction)
            return &info;
    return nullptr;
}

namespace login {
// One byte per character, zero padded; a 16-character name has no zero.
inline constexpr Field kUserName{16, 16};
// Runs to the very end of the packet, over the session tag bytes: the client
// builds the login before it has a tag, so a long string may fill them.
inline constexpr Field kVerification{32, 240};
} // namespace login

// A Reconnect (type 28) is the login packet again with the old session tag
// written into bytes 260-261, so it carries the verification string as well
// and is read with these same fields.

namespace login_reply {
// Consecutive play time-outs after which the client plays by itself; 0 = never.
inline constexpr Field kAutoThreshold{9, 1};
// Byte 11 must stay 0; no field is written there.
inline constexpr Field kResult{15, 1};
// ASCII, zero-terminated; the terminator must fit, so at most width - 1.
inline constexpr Field kAdUrl{16, 100};
inline constexpr std::size_t kAdUrlMaxLength = kAdUrl.width - 1;
} // namespace login_reply

static_assert(fitsInPacket(header::kType) && fitsInPacket(header::kSeatMask)
              && fitsInPacket(header::kSessionTag));
static_assert(fitsInPacket(login::kUserName) && fitsInPacket(login::kVerification));
static_assert(login::kUserName.end() == login::kVerification.offset);
static_assert(login::kVerification.end() == kPacketSize);
static_assert(fitsInPacket(login_reply::kAdUrl));
static_assert(login_reply::kAdUrl.end() <= header::kSessionTag.offset,
              "the advertisement address would overwrite the session tag");
static_assert(login_reply::kResult.offset < login_reply::kAdUrl.offset);

} // namespace quorral::server::wire
