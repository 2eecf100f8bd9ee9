/*
 * Builds the table's outgoing packets (player info, ready, left, quit, table closed, reconnect
 * reply), decodes ReadyLeave, and renders sent table packets as log lines. The local helpers write
 * numbers little-endian across a field of any width, and turn a text that does not fit into an
 * exception. accountMessage builds the shared shape of PlayerReady and PlayerLeft: a type, an
 * account text and a session tag.
 */
#include "wire/table_messages.h"

#include <stdexcept>

#include "wire/gbk_text.h"
#include "wire/layout.h"
#include "wire/messages.h"

namespace quorral::server::wire {

namespace {

std::uint8_t maskOf(int seat) {
  return static_cast<std::uint8_t>(1u << seat);
}

// The field's width decides how many low bytes of value are kept. A 4-byte field given
// 0x0102030405 gets 05 04 03 02, and the 01 is dropped.
void setNumber(Packet& packet, Field field, std::uint64_t value) {
  for (std::size_t i = 0; i < field.width; ++i)
    packet.setU8(field.offset + i, static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t number(const Packet& packet, Field field) {
  std::uint64_t value = 0;
  // Reads from the highest byte down, so number returns what setNumber wrote whenever the value
  // fits the width.
  for (std::size_t i = field.width; i-- > 0;) value = value << 8 | packet.u8(field.offset + i);
  return value;
}

// Turns setText's false into std::invalid_argument, so an encoder never returns a packet with a
// text field silently left blank.
void setText(Packet& packet, Field field, const std::string& text) {
  if (!packet.setText(field, text))
    throw std::invalid_argument("text too long for its field at " + std::to_string(field.offset));
}

Packet accountMessage(std::uint8_t messageType, Field field, const std::string& account,
                      std::uint16_t sessionTag) {
  Packet packet;
  packet.setType(messageType);
  setText(packet, field, account);
  packet.setSessionTag(sessionTag);
  return packet;
}

}  // namespace

// player.profile must point at a profile, since it is dereferenced unchecked. The header seat mask
// addresses the receiver, while kSeat carries the described player's own seat as a bit.
Packet encodePlayerInfo(const SeatedPlayer& player, int receiverSeat, std::uint16_t sessionTag) {
  const table::PlayerProfile& profile = *player.profile;
  Packet packet;
  packet.setType(type::kPlayerInfo);
  packet.setSeatMask(maskOf(receiverSeat));
  // Only the display name is cut to its field's byte width; every other text that is too long
  // throws.
  setText(packet, player_info::kDisplayName,
          profile.displayName.substr(0, player_info::kDisplayName.width));
  setText(packet, player_info::kFace, profile.face);
  packet.setU8(player_info::kSex.offset, profile.male ? 1 : 0);
  setText(packet, player_info::kLocation, profile.location);
  setNumber(packet, player_info::kScore, static_cast<std::uint64_t>(profile.score));
  setNumber(packet, player_info::kCoins, static_cast<std::uint64_t>(profile.coins));
  setText(packet, player_info::kLevelTitle, profile.levelTitle);
  setNumber(packet, player_info::kLogins, static_cast<std::uint32_t>(profile.logins));
  setNumber(packet, player_info::kWins, static_cast<std::uint32_t>(profile.wins));
  setNumber(packet, player_info::kLosses, static_cast<std::uint32_t>(profile.losses));
  setText(packet, player_info::kAccount, profile.account);
  setText(packet, player_info::kTitle, profile.title);
  packet.setU8(player_info::kReady.offset, player.ready ? 1 : 0);
  packet.setU8(player_info::kSeat.offset, maskOf(player.seat));
  packet.setSessionTag(sessionTag);
  return packet;
}

Packet encodePlayerReady(const std::string& account, std::uint16_t sessionTag) {
  Packet packet = accountMessage(type::kPlayerReady, player_ready::kAccount, account, sessionTag);
  packet.setU8(player_ready::kReady.offset, 1);
  return packet;
}

Packet encodePlayerLeft(const std::string& account, std::uint16_t sessionTag) {
  return accountMessage(type::kPlayerLeft, player_left::kAccount, account, sessionTag);
}

// The given seats are masked to kAllSeats and subtracted, so the header names the seats outside
// `seats`; the log reports this as present.
Packet encodePlayerQuit(std::uint8_t kind, std::uint8_t seats, std::uint16_t sessionTag) {
  Packet packet;
  packet.setType(type::kPlayerQuit);
  packet.setSeatMask(
      static_cast<std::uint8_t>(player_quit::kAllSeats - (seats & player_quit::kAllSeats)));
  packet.setU8(player_quit::kKind.offset, kind);
  packet.setSessionTag(sessionTag);
  return packet;
}

// The text is cut to the field's byte width before wholeCharacters is applied, so setText receives
// no more bytes than the field holds.
Packet encodeTableClosed(const std::string& gbkText, std::uint16_t sessionTag) {
  Packet packet;
  packet.setType(type::kTableClosed);
  setText(packet, table_closed::kText,
          wholeCharacters(std::string_view(gbkText).substr(0, table_closed::kText.width)));
  packet.setSessionTag(sessionTag);
  return packet;
}

Packet encodeReconnectReply(bool accepted, std::uint16_t sessionTag) {
  Packet packet;
  packet.setType(type::kReconnectReply);
  packet.setU8(reconnect_reply::kResult.offset,
               accepted ? reconnect_reply::kAccepted : reconnect_reply::kRefused);
  packet.setSessionTag(sessionTag);
  return packet;
}

ReadyLeave decodeReadyLeave(const Packet& packet) {
  // Only a byte of exactly 1 means ready; zero or any other value is read as leaving.
  return {packet.seatMask(), packet.u8(ready_leave::kReady.offset) == 1};
}

std::string describeTablePacket(const Packet& packet) {
  switch (packet.type()) {
    case type::kPlayerInfo:
      return "PlayerInfo to=" + std::to_string(packet.seatMask()) +
             " seat=" + std::to_string(packet.u8(player_info::kSeat.offset)) +
             " account=" + quoted(packet.text(player_info::kAccount)) +
             " name=" + quoted(packet.text(player_info::kDisplayName)) +
             " face=" + quoted(packet.text(player_info::kFace)) +
             " coins=" + std::to_string(number(packet, player_info::kCoins)) +
             " ready=" + std::to_string(packet.u8(player_info::kReady.offset));
    case type::kPlayerReady:
      return "PlayerReady account=" + quoted(packet.text(player_ready::kAccount));
    case type::kPlayerLeft:
      return "PlayerLeft account=" + quoted(packet.text(player_left::kAccount));
    case type::kPlayerQuit:
      return "PlayerQuit kind=" + std::to_string(packet.u8(player_quit::kKind.offset)) +
             " present=" + std::to_string(packet.seatMask());
    case type::kTableClosed: return "TableClosed text=" + quoted(packet.text(table_closed::kText));
    case type::kReconnectReply:
      return "ReconnectReply result=" + std::to_string(packet.u8(reconnect_reply::kResult.offset));
    // A type that is not a table message is logged by its number alone.
    default: return "type=" + std::to_string(packet.type());
  }
}

}  // namespace quorral::server::wire
