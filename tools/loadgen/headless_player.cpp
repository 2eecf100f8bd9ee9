#include "headless_player.h"

#include <algorithm>
#include <array>
#include <exception>

#include "base/errors.h"
#include "rules/card.h"
#include "rules/hand_order.h"
#include "rules/hints.h"
#include "rules/play.h"
#include "rules/seat_position.h"

namespace quorral::load {

namespace {

constexpr std::uint8_t kNewTrick = 1;
constexpr int kLeadPlay = 2;  // the PlayTurn of a trick that carries its lead
constexpr int kKittyCards = 6;
constexpr int kKittyTrumpIndex = 3;  // the fourth kitty card decides a kitty-trump hand

constexpr bool IsSuitBit(int value) {
  return value == 1 || value == 2 || value == 4 || value == 8;
}

bool SameFaces(std::vector<CardValue> sent, const std::vector<wire::CardFace>& echoed) {
  if (sent.size() != echoed.size()) return false;
  for (const wire::CardFace& face : echoed) {
    const auto match = std::ranges::find_if(sent, [&](CardValue card) {
      return CardRank(card) == face.rank && CardSuit(card) == face.suit;
    });
    if (match == sent.end()) return false;
    sent.erase(match);
  }
  return true;
}

void SetLead(RulesState& r, const std::vector<wire::CardFace>& cards, int suit, bool trump) {
  r.g_iLeadCount = r.g_iHintSize = static_cast<std::int16_t>(cards.size());
  r.g_iLeadSuit = static_cast<std::int16_t>(suit);
  r.g_bLeadIsTrump = trump;
  r.g_iLeadKeys.fill(0);
  for (std::size_t k = 0; k < cards.size() && k < r.g_iLeadKeys.size(); ++k)
    r.g_iLeadKeys[k] = static_cast<std::int16_t>(cards[k].rank * 256 + cards[k].suit);
}

}  // namespace

void HeadlessPlayer::receive(const Packet& packet, std::vector<Move>& owed) {
  ++counts_.packets;
  tag_ = packet.u16(kSessionTag);
  // A packet its decoder refuses, or one that does not fit the hand as this player holds
  // it, is counted, and the player goes on with the next: the table's clocks cover a move
  // it then fails to make.
  try {
    switch (static_cast<wire::Received>(packet.type())) {
      case wire::Received::LoginReply:
        if (wire::LoginReply::decode(packet).result == wire::LoginReply::Accepted)
          loggedIn_ = true;
        else
          refused_ = true;
        break;
      case wire::Received::PlayerInfo:
        // The first one names the player's own seat, as it does for the table client;
        // ready once that is known.
        if (seat() != 0) break;
        rules_.g_Players[0].SeatMask = wire::PlayerInfo::decode(packet).receiver;
        readyOwed_ = true;
        owed.push_back(Move::Ready);
        break;
      case wire::Received::Deal: onDeal(wire::Deal::decode(packet), owed); break;
      case wire::Received::TrumpCall: onTrumpCall(wire::TrumpCall::decode(packet), owed); break;
      case wire::Received::Kitty: onKitty(wire::Kitty::decode(packet), owed); break;
      case wire::Received::CounterTurn:
        // Every client answers the counter round, the kitty holder's too.
        if (handUnderWay_ && !playing_) owed.push_back(Move::Pass);
        break;
      case wire::Received::PlayTurn: onPlayTurn(wire::PlayTurn::decode(packet), owed); break;
      case wire::Received::HandResult:
        if (handUnderWay_) ++counts_.settled;
        handUnderWay_ = playing_ = myTurn_ = buryOwed_ = false;
        readyOwed_ = true;
        owed.push_back(Move::Ready);
        break;
      case wire::Received::TableClosed: tableClosed_ = true; break;
      default: break;
    }
  } catch (const std::exception&) {
    ++counts_.badPackets;
  }
}

void HeadlessPlayer::onDeal(const wire::Deal& deal, std::vector<Move>& owed) {
  // A fresh hand: the rules' state starts over but for the seat.
  const std::uint8_t seat = rules_.g_Players[0].SeatMask;
  rules_ = RulesState{};
  rules_.g_Players[0].SeatMask = seat;
  rules_.g_iCallerPos = 5;  // no call yet; 0 would name this player
  rules_.g_iTrumpRank = deal.rankPlayed;
  PlayerRecord& me = rules_.g_Players[0];
  for (const std::uint32_t card : deal.cards) addToHand(static_cast<CardValue>(card));
  sortHand();
  ++counts_.deals;
  handUnderWay_ = true;
  playing_ = myTurn_ = buryOwed_ = callRoundOver_ = false;
  playNo_ = kittyTakings_ = 0;
  dealerSeat_ = deal.dealer;
  lastCallerSeat_ = 0;
  sentPlay_.clear();
  dealShownOwed_ = me.CardCount > 0;
  if (dealShownOwed_) owed.push_back(Move::DealShown);
}

void HeadlessPlayer::onTrumpCall(const wire::TrumpCall& call, std::vector<Move>& owed) {
  if (!handUnderWay_) return;
  if (call.dealer != 0) dealerSeat_ = call.dealer;
  switch (call.subKind) {
    case wire::TrumpCall::Call:
    case wire::TrumpCall::Counter:
      lastCallerSeat_ = call.player;
      rules_.g_iCallerPos = static_cast<std::int16_t>(ScreenPositionOfSeat(rules_, call.player));
      // After the round's end every call and counter is answered.
      if (callRoundOver_ && call.player != seat()) owed.push_back(Move::Pass);
      break;
    case wire::TrumpCall::RoundOver:
      callRoundOver_ = true;
      if (lastCallerSeat_ != seat()) owed.push_back(Move::Pass);
      break;
    case wire::TrumpCall::KittyTrump: rules_.g_bKittyTrump = true; break;
    default: break;
  }
}

void HeadlessPlayer::onKitty(const wire::Kitty& kitty, std::vector<Move>& owed) {
  if (!handUnderWay_) return;
  ++kittyTakings_;
  lastCallerSeat_ = 0;
  if (kitty.taker != seat()) return;
  // The kitty card decided the trump only at the first taking; a counter settled it since.
  if (kittyTakings_ > 1) rules_.g_bKittyTrump = false;
  for (std::size_t j = 0; j < kitty.cards.size(); ++j) {
    const auto card = static_cast<CardValue>(kitty.cards[j]);
    if (rules_.g_bKittyTrump && kittyTakings_ == 1 && j == kKittyTrumpIndex)
      rules_.g_lKittyTrumpCard = card;
    addToHand(card);
  }
  sortHand();
  buryOwed_ = true;
  owed.push_back(Move::Bury);
}

void HeadlessPlayer::onPlayTurn(const wire::PlayTurn& turn, std::vector<Move>& owed) {
  if (!handUnderWay_) return;
  RulesState& r = rules_;
  playing_ = true;
  buryOwed_ = myTurn_ = false;
  r.g_bLeadTurn = turn.status == kNewTrick;
  if (r.g_bLeadTurn) {
    playNo_ = 0;
    r.g_iHintSize = 0;
    r.g_iLeadKeys.fill(0);
  }
  ++playNo_;
  if (turn.hasFinalTrump == 1) {
    r.g_iTrumpSuit = static_cast<std::int16_t>(IsSuitBit(turn.trumpSuit) ? turn.trumpSuit : 0);
    r.g_bTrumpSuitKnown = true;
    sortHand();
  }
  if (!turn.cards.empty()) {
    const bool failedThrow = turn.status == wire::PlayTurn::kFailedThrow;
    if (playNo_ == kLeadPlay) {
      // A failed throw leads with the cards played instead.
      if (failedThrow)
        SetLead(r, turn.correction.forced, turn.forcedSuit, turn.forcedIsTrump == 1);
      else
        SetLead(r, turn.cards, turn.suit, turn.isTrump == 1);
    }
    if (r.g_bTrumpSuitKnown && r.g_iLeadSuit == r.g_iTrumpSuit) r.g_bLeadIsTrump = true;
    if (turn.player == seat()) takeOwnPlayBack(turn);
  }
  if (turn.next == seat() && r.g_Players[0].CardCount > 0) {
    myTurn_ = true;
    owed.push_back(Move::Play);
  }
}

// The server shows this seat's play: the cards it sent, or — when it refused them, or its
// clock played before this player did — others, which leave the hand instead.
void HeadlessPlayer::takeOwnPlayBack(const wire::PlayTurn& turn) {
  if (!sentPlay_.empty() && SameFaces(sentPlay_, turn.cards)) {
    if (turn.status == wire::PlayTurn::kFailedThrow)
      for (const std::uint32_t card : turn.correction.returned)
        addToHand(static_cast<CardValue>(card));
  } else {
    if (sentPlay_.empty()) {
      ++counts_.clockPlays;
    } else {
      ++counts_.refusedPlays;
      for (const CardValue card : sentPlay_) addToHand(card);
    }
    for (const wire::CardFace& face : turn.cards)
      if (!removeFace(face.rank, face.suit))
        throw RunTimeError("the server plays a card this seat does not hold");
  }
  sentPlay_.clear();
  sortHand();
}

std::optional<Packet> HeadlessPlayer::make(Move move) {
  const std::uint8_t own = seat();
  switch (move) {
    case Move::Ready:
      if (!readyOwed_ || handUnderWay_) return std::nullopt;
      readyOwed_ = false;
      return wire::ReadyLeaveOut{.seatMask = own, .ready = true}.encode();
    case Move::DealShown:
      if (!dealShownOwed_ || !handUnderWay_) return std::nullopt;
      dealShownOwed_ = false;
      return wire::TrumpCallOut{.seatMask = own, .subKind = wire::TrumpCall::RoundOver}.encode();
    case Move::Pass: {
      if (!handUnderWay_ || playing_) return std::nullopt;
      wire::TrumpCallOut pass;
      pass.seatMask = own;
      pass.lastCaller = lastCallerSeat_;
      pass.dealer = dealerSeat_;
      pass.shownBy = lastCallerSeat_;
      return pass.encode();
    }
    case Move::Bury:
      if (!buryOwed_ || rules_.g_Players[0].CardCount != kMaxHand) return std::nullopt;
      buryOwed_ = false;
      return bury();
    case Move::Play:
      if (!myTurn_ || !sentPlay_.empty()) return std::nullopt;
      myTurn_ = false;
      if (std::vector<CardValue> cards = choosePlay(); !cards.empty()) {
        sentPlay_ = std::move(cards);
        return play();
      }
      ++counts_.unplayable;
      return std::nullopt;
  }
  return std::nullopt;
}

// The six lowest cards in hand order: the plain suits' smallest, never the kitty-trump
// card, which the sort put first.
Packet HeadlessPlayer::bury() {
  PlayerRecord& me = rules_.g_Players[0];
  wire::BuryKittyOut out;
  out.seatMask = seat();
  int points = 0;
  for (int k = 0; k < kKittyCards; ++k) {
    const CardValue card = me.Cards[static_cast<std::size_t>(kMaxHand - kKittyCards + k)].Value;
    out.cardIds[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(CardId(card));
    points += CardPoints(card);
  }
  out.points = static_cast<std::uint8_t>(points);
  me.CardCount = static_cast<std::int16_t>(kMaxHand - kKittyCards);
  return out.encode();
}

// Leading: one card drawn from the hand, always a legal lead. Following: one of the hint's
// suggestions, drawn at random, as a person pressing the hint button a few times would;
// each is checked by the same judge as the table's play button before it goes.
std::vector<CardValue> HeadlessPlayer::choosePlay() {
  RulesState& r = rules_;
  const std::span<const HandEntry> hand = HeldCards(r.g_Players[0]);
  std::vector<std::vector<CardValue>> choices;
  if (r.g_bLeadTurn) {
    for (const HandEntry& entry : hand) choices.push_back({entry.Value});
  } else {
    BuildHints(r);
    for (int k = 0; k < r.g_iHintCount; ++k) {
      std::vector<int> entries;
      for (int m = 0; m < r.g_iHintSize; ++m)
        entries.push_back(r.g_iHintList[static_cast<std::size_t>(m)][static_cast<std::size_t>(k)]);
      // The table collects raised cards in hand order.
      std::ranges::sort(entries);
      std::vector<CardValue> cards;
      for (const int entry : entries) cards.push_back(hand[static_cast<std::size_t>(entry)].Value);
      choices.push_back(std::move(cards));
    }
  }
  if (choices.empty()) return {};
  const std::size_t first =
      std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random_);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    std::vector<CardValue>& cards = choices[(first + i) % choices.size()];
    if (r.g_bKittyTrump && cards.front() == r.g_lKittyTrumpCard) {
      std::vector<SelectedCard> selection;
      for (const CardValue card : cards) selection.push_back({card, 0});
      RestoreKittyTrumpOrder(selection);
      for (std::size_t k = 0; k < cards.size(); ++k) cards[k] = selection[k].value;
    }
    if (IsLegalPlay(r, cards)) return cards;
  }
  return {};
}

Packet HeadlessPlayer::play() {
  wire::PlayCardsOut out;
  out.seatMask = seat();
  out.kind = rules_.g_bLeadTurn ? wire::PlayCardsOut::Lead : wire::PlayCardsOut::Follow;
  out.cardCount = static_cast<std::uint8_t>(sentPlay_.size());
  out.body = PlayBody(rules_, sentPlay_);
  ++counts_.plays;
  // The cards leave the hand at once, as at the table; the echo confirms them.
  for (const CardValue card : sentPlay_) removeFace(CardRank(card), CardSuit(card));
  return out.encode();
}

std::vector<int> HeadlessPlayer::heldCardIds() const {
  std::vector<int> ids;
  for (const HandEntry& entry : HeldCards(rules_.g_Players[0])) ids.push_back(CardId(entry.Value));
  std::ranges::sort(ids);
  return ids;
}

void HeadlessPlayer::sortHand() {
  PlayerRecord& me = rules_.g_Players[0];
  SortHandEntries(rules_, me.CardCount);
  if (rules_.g_bKittyTrump && rules_.g_lKittyTrumpCard != 0 && !rules_.g_bTrumpSuitKnown)
    MoveKittyTrumpToFront(rules_, me.CardCount);
}

void HeadlessPlayer::addToHand(CardValue card) {
  PlayerRecord& me = rules_.g_Players[0];
  if (me.CardCount >= kMaxHand) throw RunTimeError("more cards than a hand holds");
  me.Cards[static_cast<std::size_t>(me.CardCount)] = {card, me.CardCount};
  ++me.CardCount;
}

bool HeadlessPlayer::removeFace(int rank, int suit) {
  PlayerRecord& me = rules_.g_Players[0];
  const std::span<HandEntry> hand = HeldCards(me);
  const auto match = std::ranges::find_if(hand, [&](const HandEntry& entry) {
    return CardRank(entry.Value) == rank && CardSuit(entry.Value) == suit;
  });
  if (match == hand.end()) return false;
  std::copy(match + 1, hand.end(), match);
  --me.CardCount;
  return true;
}

}  // namespace quorral::load
