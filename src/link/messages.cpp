#include "link/messages.h"

#include <algorithm>
#include <cstdio>

#include "base/errors.h"
#include "link/message_fields.h"

namespace quorral::wire {
namespace f = fields;

const char* receivedName(std::uint8_t type) {
  switch (type) {
#define QUORRAL_NAME_CASE(number, name) \
  case number:                          \
    return #name;
    QUORRAL_RECEIVED_MESSAGES(QUORRAL_NAME_CASE)
#undef QUORRAL_NAME_CASE
    default:
      return "unknown";
  }
}

void ReportUnhandledMessage(Received type) {
  const auto number = static_cast<std::uint8_t>(type);
  std::fprintf(stderr, "quorral: unhandled message %d (%s)\n", number, receivedName(number));
}

namespace {

// Card codes at consecutive 4-byte slots; a count above what the record holds is a
// protocol error, never a read past the field.
std::vector<std::uint32_t> readCards(const Packet& packet, Field cards, std::uint8_t count,
                                     int maxCards, const char* message) {
  if (count > maxCards)
    throw RunTimeError(std::string(message) + " carries " + std::to_string(count) +
                       " cards, more than " + std::to_string(maxCards));
  std::vector<std::uint32_t> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) out.push_back(packet.u32({cards.offset + 4 * i, 4}));
  return out;
}

template <std::size_t N>
void copyField(const Packet& packet, Field field, std::array<std::uint8_t, N>& target) {
  static_assert(N > 0);
  const auto bytes = packet.field(field);
  std::copy_n(bytes.begin(), std::min(N, bytes.size()), target.begin());
}

}  // namespace

Deal Deal::decode(const Packet& packet) {
  Deal deal;
  deal.receiver = packet.byte(f::deal::Receiver);
  deal.cardCount = packet.byte(f::deal::CardCount);
  deal.ownLevel = packet.byte(f::deal::OwnLevel);
  deal.otherLevel = packet.byte(f::deal::OtherLevel);
  deal.rankPlayed = packet.byte(f::deal::RankPlayed);
  deal.dealer = packet.lowNibble(f::deal::Dealer);
  deal.cards = readCards(packet, f::deal::Cards, deal.cardCount, kMaxCards, "Deal");
  return deal;
}

TrumpCall TrumpCall::decode(const Packet& packet) {
  TrumpCall call;
  call.player = packet.lowNibble(f::trump_call::Player);
  call.subKind = packet.byte(f::trump_call::SubKind);
  call.cardBackForCaller = packet.byte(f::trump_call::CardBackOrPair);
  call.dealer = packet.lowNibble(f::trump_call::Dealer);
  call.shownBy = packet.lowNibble(f::trump_call::ShownBy);
  call.counters = packet.byte(f::trump_call::Counters);
  return call;
}

Kitty Kitty::decode(const Packet& packet) {
  Kitty kitty;
  kitty.taker = packet.lowNibble(f::kitty::Taker);
  kitty.cards =
      readCards(packet, f::kitty::Cards, packet.byte(f::kitty::CardCount), kMaxCards, "Kitty");
  return kitty;
}

CounterTurn CounterTurn::decode(const Packet& packet) {
  return {packet.lowNibble(f::counter_turn::Burier)};
}

PlayTurn PlayTurn::decode(const Packet& packet) {
  PlayTurn turn;
  turn.player = packet.lowNibble(f::play_turn::Player);
  turn.next = packet.lowNibble(f::play_turn::Next);
  turn.trickPoints = packet.byte(f::play_turn::TrickPoints);
  turn.status = packet.byte(f::play_turn::Status);
  turn.cardCount = packet.byte(f::play_turn::CardCount);
  turn.layout = packet.byte(f::play_turn::Layout);
  turn.suit = packet.byte(f::play_turn::Suit);
  turn.isTrump = packet.byte(f::play_turn::IsTrump);
  copyField(packet, f::play_turn::Cards, turn.cards);
  copyField(packet, f::play_turn::FailedThrow, turn.failedThrow);
  turn.hasFinalTrump = packet.byte(f::play_turn::HasFinalTrump);
  turn.shownTrumpSuit = packet.byte(f::play_turn::ShownTrumpSuit);
  turn.trumpSuit = packet.byte(f::play_turn::TrumpSuit);
  return turn;
}

PlayerQuit PlayerQuit::decode(const Packet& packet) {
  return {packet.lowNibble(f::player_quit::Present), packet.byte(f::player_quit::Kind)};
}

LoginReply LoginReply::decode(const Packet& packet) {
  LoginReply reply;
  reply.autoThreshold = packet.byte(f::login_reply::AutoThreshold);
  reply.result = packet.byte(f::login_reply::Result);
  reply.adAddress = packet.ascii(f::login_reply::AdAddress);
  return reply;
}

ChatLine ChatLine::decode(const Packet& packet) {
  ChatLine line;
  line.quickPhrase = packet.byte(f::chat_line::QuickPhrase);
  line.sender = packet.lowNibble(f::chat_line::Sender);
  line.speak = packet.byte(f::chat_line::Speak);
  line.addressed = packet.byte(f::chat_line::Addressed);
  line.phraseGroup = packet.byte(f::chat_line::PhraseGroup);
  line.phraseNumber = packet.byte(f::chat_line::PhraseNumber);
  line.text = packet.text(f::chat_line::Text);
  return line;
}

PlayerInfo PlayerInfo::decode(const Packet& packet) {
  namespace p = f::player_info;
  PlayerInfo info;
  info.receiver = packet.lowNibble(p::Receiver);
  info.displayName = packet.text(p::DisplayName);
  info.faceCode = packet.text(p::FaceCode);
  info.sex = packet.byte(p::Sex);
  info.location = packet.text(p::Location);
  info.score = packet.count64(p::Score);
  info.credit = packet.count64(p::Credit);
  info.coins = packet.count64(p::Coins);
  info.levelTitle = packet.text(p::LevelTitle);
  info.logins = packet.u32(p::Logins);
  info.disconnections = packet.u32(p::Disconnections);
  info.wins = packet.u32(p::Wins);
  info.losses = packet.u32(p::Losses);
  info.account = packet.text(p::Account);
  info.title = packet.text(p::Title);
  info.ready = packet.byte(p::Ready);
  info.voiceSet = packet.text(p::VoiceSet);
  info.voice = packet.text(p::Voice);
  info.described = packet.lowNibble(p::Described);
  return info;
}

PlayerLeft PlayerLeft::decode(const Packet& packet) {
  return {packet.text(f::player_left::Account)};
}

TableClosed TableClosed::decode(const Packet& packet) {
  return {packet.text(f::table_closed::Text)};
}

PlayerReady PlayerReady::decode(const Packet& packet) {
  return {packet.byte(f::player_ready::Ready), packet.text(f::player_ready::Account)};
}

ReconnectReply ReconnectReply::decode(const Packet& packet) {
  return {packet.byte(f::reconnect_reply::Result)};
}

namespace {
Packet withType(Sent type, std::uint8_t seatMask) {
  Packet packet;
  packet.setType(static_cast<std::uint8_t>(type));
  packet.setByte(f::SeatMask, seatMask);
  return packet;
}
}  // namespace

Packet TrumpCallOut::encode() const {
  namespace t = f::trump_call;
  Packet packet = withType(Sent::TrumpCall, seatMask);
  packet.setByte(t::SubKind, subKind);
  packet.setByte(t::RankOrBack, rank);
  packet.setByte(t::CardBackOrPair, pairOrZero);
  packet.setByte(t::LastCaller, lastCaller);
  packet.setByte(t::Suit, suit);
  packet.setByte(t::Dealer, dealer);
  packet.setByte(t::ShownBy, shownBy);
  return packet;
}

Packet BuryKittyOut::encode() const {
  Packet packet = withType(Sent::BuryKitty, seatMask);
  packet.setByte(f::bury_kitty::Points, points);
  packet.setBytes(f::bury_kitty::CardIds, cardIds);
  return packet;
}

Packet PlayCardsOut::encode() const {
  Packet packet = withType(Sent::PlayCards, seatMask);
  packet.setByte(f::play_cards::Kind, kind);
  packet.setByte(f::play_cards::CardCount, cardCount);
  if (body.size() > f::play_cards::Body.width) throw RunTimeError("play too long for a packet");
  packet.setBytes(f::play_cards::Body, body);
  return packet;
}

Packet ReadyLeaveOut::encode() const {
  Packet packet = withType(Sent::ReadyLeave, seatMask);
  packet.setByte(f::ready_leave::Ready, ready ? 1 : 0);
  return packet;
}

Packet ChatLineOut::encode() const {
  Packet packet = withType(Sent::ChatLine, seatMask);
  packet.setByte(f::chat_line::QuickPhrase, quickPhrase ? 1 : 0);
  packet.setByte(f::chat_line::Addressed, addressed);
  return packet;
}

Packet KeepAliveOut::encode() const { return withType(Sent::KeepAlive, seatMask); }

Packet encodeLogin(const std::vector<std::uint8_t>& userName,
                   const std::vector<std::uint8_t>& verification) {
  Packet packet;
  packet.setType(static_cast<std::uint8_t>(Sent::Login));
  // The lobby never sends names longer than the 16-byte field; a longer one is cut
  // rather than spilling into the verification string.
  packet.setBytes(f::login::UserName, userName);
  packet.setBytes(f::login::Verification, verification);
  return packet;
}

void turnLoginIntoReconnect(Packet& login, std::uint16_t sessionTag) {
  login.setType(static_cast<std::uint8_t>(Sent::Reconnect));
  login.setU16(f::SessionTag, sessionTag);
}

}  // namespace quorral::wire
