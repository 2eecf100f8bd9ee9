/*
 * Drives the server's HandMachine through random hands and reports, at each turn, what the seat to
 * move's client would know. Impl holds the machine, a seeded generator and the announcements seen
 * so far; every accepted outcome passes through See, which records calls, counters, the
 * kitty-trump mode, kitty takings, the PlayStarted bytes and the current trick's lead bytes.
 * NewHand deals and plays the bidding phases with random choices until play starts, and View turns
 * the recorded state into a TurnView. judge tries a decoded PlayCards on a copy of the machine;
 * play applies it, or the clock's play, to the real one and counts settled hands.
 */
#include "judged_hands.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "game/hand_machine.h"
#include "rules/declarations.h"
#include "wire/hand_messages.h"
#include "wire/play_messages.h"

namespace quorral::agreement {

namespace server = quorral::server;
using server::game::HandMachine;
using server::game::Phase;

namespace {

constexpr std::uint16_t kTag = 0x1234;
// The two ids Shuffled moves into one seat's places.
constexpr int kSmallJokerId = 52, kBigJokerId = 53;

PacketBytes BytesOf(const server::wire::Packet& packet) {
  PacketBytes bytes;
  std::copy(packet.bytes().begin(), packet.bytes().end(), bytes.begin());
  return bytes;
}

// The server's writer puts the card at offset 16; bytes 16 to 19 are read with byte 16 lowest, so
// the suit bit in byte 0 ends up in the value's low bits.
WireCard ValueOf(server::rules::Card card) {
  server::wire::Packet scratch;
  server::wire::writeCard(scratch, 16, card);
  WireCard value = 0;
  for (int b = 3; b >= 0; --b) value = value << 8 | scratch.u8(static_cast<std::size_t>(16 + b));
  return value;
}

std::vector<int> IdsOf(const server::rules::Cards& cards) {
  std::vector<int> ids;
  for (const server::rules::Card& card : cards) ids.push_back(card.id);
  return ids;
}

}  // namespace

const char* TrumpModeName(TrumpMode mode) {
  switch (mode) {
    case TrumpMode::Called: return "a call";
    case TrumpMode::CalledCountered: return "a call countered";
    case TrumpMode::KittyTrump: return "the kitty's card";
    case TrumpMode::KittyTrumpCountered: return "the kitty's card countered";
  }
  return "?";
}

struct JudgedHands::Impl {
  explicit Impl(std::uint64_t seed) : random(seed) {}

  std::mt19937_64 random;
  std::optional<HandMachine> hand;

  // What the hand has announced so far.
  bool called = false;
  bool countered = false;
  bool kittyTrump = false;
  // Counts only takings that carried cards, so each taking is counted once.
  int kittyTakes = 0;
  std::optional<int> firstTaker;
  // Seats that took the kitty after the first taking of the hand.
  std::array<bool, 4> tookLaterKitty{};
  server::rules::Card kittyTrumpCard{};
  std::optional<int> lastNamed;
  std::array<int, 4> ownCall{};
  PacketBytes trumpTurn{};
  // Bytes of the current trick's first Played event; empty between tricks.
  std::optional<PacketBytes> leadTurn;

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
  // A value in 0..n-1; n must be positive.
  int Below(int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); }

  void See(const HandMachine::Outcome& outcome) {
    for (const server::game::Outgoing& out : outcome.events) {
      const server::game::Event& event = out.event;
      if (const auto* call = std::get_if<server::game::TrumpCalled>(&event)) {
        called = true;
        lastNamed = call->caller;
        ownCall[static_cast<std::size_t>(call->caller)] = call->suit;
      } else if (const auto* counter = std::get_if<server::game::Countered>(&event)) {
        countered = true;
        lastNamed = counter->counterer;
        ownCall[static_cast<std::size_t>(counter->counterer)] = counter->suit;
      } else if (const auto* mode = std::get_if<server::game::KittyTrumpMode>(&event)) {
        kittyTrump = true;
        lastNamed = mode->taker;
      } else if (const auto* kitty = std::get_if<server::game::KittyTaken>(&event)) {
        // The others' copy has no cards; skipping it keeps each taking counted once.
        if (kitty->cards.empty()) continue;  // the others' copy
        ++kittyTakes;
        if (kittyTakes > 1) tookLaterKitty[static_cast<std::size_t>(kitty->taker)] = true;
        // The card is kept only if the kitty-trump mode was seen before the first taking, and it
        // is the kitty's fourth card.
        if (kittyTrump && kittyTakes == 1) {
          firstTaker = kitty->taker;
          kittyTrumpCard = kitty->cards.at(3);
        }
      } else if (std::holds_alternative<server::game::PlayStarted>(event)) {
        trumpTurn = BytesOf(*server::wire::encodeHandEvent(event, 0, kTag));
      } else if (const auto* played = std::get_if<server::game::Played>(&event)) {
        // Only the first Played of a trick is stored; clearing it when the trick completes lets
        // the next trick's lead be stored.
        if (!leadTurn) leadTurn = BytesOf(*server::wire::encodeHandEvent(event, 0, kTag));
        if (played->trickComplete) leadTurn.reset();
      }
    }
  }

  void Apply(int seat, const server::game::Action& action) {
    const HandMachine::Outcome outcome = hand->apply(seat, action);
    // A refused action ends the run with the action and the hand's reason.
    if (!outcome.accepted)
      throw std::logic_error("the hand refused " + server::game::describe(action) + ": " +
                             outcome.reason);
    See(outcome);
  }
  // A refused action is not passed to See and is reported as false.
  bool TryApply(int seat, const server::game::Action& action) {
    const HandMachine::Outcome outcome = hand->apply(seat, action);
    if (outcome.accepted) See(outcome);
    return outcome.accepted;
  }

  // A shuffled pack; often with both jokers in one hand, so that joker-pair counters
  // come up as often as the other kinds of hand.
  server::game::Deck Shuffled() {
    server::game::Deck deck;
    for (std::size_t i = 0; i < deck.size(); ++i) deck[i] = static_cast<std::uint8_t>(i);
    std::shuffle(deck.begin(), deck.end(), random);
    // In 40% of hands both jokers are swapped into positions seat and seat + 4 of the deck.
    if (Chance(0.4)) {
      const int seat = Below(4);
      const auto at = [&](int id) {
        return static_cast<std::size_t>(std::find(deck.begin(), deck.end(), id) - deck.begin());
      };
      const auto place = [&](int id, std::size_t to) { std::swap(deck[at(id)], deck[to]); };
      place(kSmallJokerId, static_cast<std::size_t>(seat));
      place(kBigJokerId, static_cast<std::size_t>(seat + 4));
    }
    return deck;
  }

  void NewHand() {
    server::game::HandSetup setup;
    setup.deck = Shuffled();
    setup.firstHand = Chance(0.25);
    setup.dealer = Below(4);
    // Each team's level is drawn from 2 to 14.
    setup.teamLevels = {2 + Below(13), 2 + Below(13)};
    hand.emplace(setup);
    // Announcements from the last hand are cleared before the new hand's events arrive.
    called = countered = kittyTrump = false;
    kittyTakes = 0;
    firstTaker.reset();
    tookLaterKitty = {};
    lastNamed.reset();
    ownCall = {};
    leadTurn.reset();
    See(hand->start(0));

    // Decided before the deal is shown; without a caller the kitty decides the trump.
    const bool callers = Chance(0.5);  // else nobody calls: the kitty decides
    if (callers) CallSomewhere();
    for (int seat = 0; seat < 4; ++seat) Apply(seat, server::game::DealShown{});
    // Each pass runs one phase's round; a phase other than these three before play is an error.
    while (hand->phase() != Phase::Playing) {
      switch (hand->phase()) {
        case Phase::Answering: AnswerRound(callers); break;
        case Phase::Kitty: Bury(); break;
        case Phase::Countering: CounterRound(); break;
        default: throw std::logic_error("the hand stopped before play");
      }
    }
  }

  // Suits in which the seat shows the rank played.
  std::vector<server::rules::Suit> CallSuits(int seat) {
    std::vector<server::rules::Suit> suits;
    for (const server::rules::Suit suit : server::rules::kSuits)
      if (server::rules::canCall(hand->hand(seat), suit, hand->trump().rankPlayed))
        suits.push_back(suit);
    return suits;
  }
  std::vector<server::rules::Suit> CounterSuits(int seat) {
    std::vector<server::rules::Suit> suits;
    // The four suit bits and kNoSuit, the joker pair's counter.
    for (const server::rules::Suit suit :
         {server::rules::Suit{1}, server::rules::Suit{2}, server::rules::Suit{4},
          server::rules::Suit{8}, server::rules::kNoSuit})
      if (server::rules::canCounter(hand->hand(seat), suit, hand->trump().rankPlayed))
        suits.push_back(suit);
    return suits;
  }

  void CallSomewhere() {
    const int first = Below(4);
    for (int k = 0; k < 4; ++k) {
      const int seat = (first + k) % 4;
      const std::vector<server::rules::Suit> suits = CallSuits(seat);
      if (!suits.empty()) {
        Apply(seat, server::game::Call{
                        suits[static_cast<std::size_t>(Below(static_cast<int>(suits.size())))]});
        return;
      }
    }
  }

  // Every seat that owes an answer counters now and then, else passes; a seat that
  // could not act as chosen passes.
  void Answer(int seat, bool mayCall) {
    // A call is tried only while there is no declarer.
    if (mayCall && !hand->declarer()) {
      const std::vector<server::rules::Suit> suits = CallSuits(seat);
      if (!suits.empty() && Chance(0.3) &&
          TryApply(seat,
                   server::game::Call{
                       suits[static_cast<std::size_t>(Below(static_cast<int>(suits.size())))]}))
        return;
    }
    const std::vector<server::rules::Suit> counters = CounterSuits(seat);
    if (!counters.empty() && Chance(0.5) &&
        TryApply(seat,
                 server::game::Counter{
                     counters[static_cast<std::size_t>(Below(static_cast<int>(counters.size())))]}))
      return;
    Apply(seat, server::game::Pass{});
  }

  void AnswerRound(bool mayCall) {
    // Seats are drawn at random and may repeat, so a round that takes more than 33 draws throws
    // instead of spinning.
    for (int guard = 0; hand->phase() == Phase::Answering; ++guard) {
      if (guard > 32) throw std::logic_error("the answer round does not end");
      const int seat = Below(4);
      // Seats that have answered, and the declarer, owe no answer.
      if (hand->hasAnswered(seat) || hand->declarer() == seat) continue;
      Answer(seat, mayCall);
    }
  }

  void CounterRound() {
    for (int guard = 0; hand->phase() == Phase::Countering; ++guard) {
      if (guard > 64) throw std::logic_error("the counter round does not end");
      const int seat = Below(4);
      // The kitty holder does not answer its own counter round.
      if (hand->hasAnswered(seat) || hand->kittyHolder() == seat) continue;
      Answer(seat, false);
    }
  }

  // Six random cards of the holder's, so that the kitty's turned-up card is sometimes
  // kept and sometimes buried.
  void Bury() {
    server::rules::Cards cards = hand->hand(hand->kittyHolder());
    std::shuffle(cards.begin(), cards.end(), random);
    // Keeps six random cards; the holder's hand must hold at least six.
    cards.resize(6);
    Apply(hand->kittyHolder(), server::game::Bury{IdsOf(cards)});
  }

  TurnView View() const {
    TurnView view;
    const int seat = hand->turn();
    view.seat = seat;
    view.rankPlayed = hand->trump().rankPlayed;
    view.mode = kittyTrump ? (countered ? TrumpMode::KittyTrumpCountered : TrumpMode::KittyTrump)
                           : (countered ? TrumpMode::CalledCountered : TrumpMode::Called);
    view.trumpTurn = trumpTurn;
    view.kittyTrumpAnnounced = kittyTrump;
    view.tookKittyAgain = tookLaterKitty[static_cast<std::size_t>(seat)];
    // Only the kitty's first taker is told the card; every other seat keeps 0.
    if (kittyTrump && firstTaker == seat) view.kittyTrumpCard = ValueOf(kittyTrumpCard);
    // Named seat 1 seen from seat 3 gives (1 - 3 + 4) % 4 = 2; with nobody named, 0.
    view.lastNamedPosition = lastNamed ? (*lastNamed - seat + 4) % 4 : 0;
    view.ownCallSuit = ownCall[static_cast<std::size_t>(seat)];
    for (const server::rules::Card& card : hand->hand(seat)) view.hand.push_back(ValueOf(card));
    view.leadTurn = leadTurn;
    return view;
  }
};

JudgedHands::JudgedHands(std::uint64_t seed) : impl_(std::make_unique<Impl>(seed)) {}
JudgedHands::~JudgedHands() = default;

TurnView JudgedHands::nextTurn() {
  // A new hand is dealt before the first turn and after each settled one.
  if (!impl_->hand || impl_->hand->phase() == Phase::Settled) impl_->NewHand();
  return impl_->View();
}

std::string JudgedHands::judge(const PacketBytes& playCards) const {
  const server::wire::Packet packet{std::span<const std::uint8_t, 272>(playCards)};
  const server::wire::DecodedAction decoded = server::wire::decodePlayCards(packet);
  // A PlayCards that does not decode returns the decoder's text as the reason.
  if (const auto* problem = std::get_if<std::string>(&decoded.action)) return *problem;
  const int seat = impl_->hand->turn();
  // The mask must be exactly the single bit of the seat to move.
  if (decoded.seatMask != (1u << seat)) return "the seat mask is not the seat to move's";
  // Applied to a copy, so judging never changes the hand.
  HandMachine copy = *impl_->hand;
  const HandMachine::Outcome outcome =
      copy.apply(seat, std::get<server::game::Action>(decoded.action));
  return outcome.accepted ? std::string() : outcome.reason;
}

void JudgedHands::play(const std::optional<PacketBytes>& playCards) {
  if (playCards) {
    const server::wire::Packet packet{std::span<const std::uint8_t, 272>(*playCards)};
    const server::wire::DecodedAction decoded = server::wire::decodePlayCards(packet);
    // Throws if the message does not decode to an action or the hand refuses it.
    impl_->Apply(impl_->hand->turn(), std::get<server::game::Action>(decoded.action));
  } else {
    const HandMachine::Outcome outcome = impl_->hand->playForTurn();
    if (!outcome.accepted) throw std::logic_error("the clock's play was refused");
    impl_->See(outcome);
  }
  // A hand is counted once, on the play that settles it.
  if (impl_->hand->phase() == Phase::Settled) ++handsPlayed_;
}

}  // namespace quorral::agreement
