/*
 * Rebuilds one seat's knowledge of the hand from the events sent to it and from its own moves that
 * the hand accepted. `see` dispatches each event through a visitor; a deal resets the whole view,
 * so one view can be reused across hands. Calls, counters and the kitty trump update the trump
 * suit and who named it last, and these feed the follower rules kept in step with the hand's own.
 * `noteOwn` records what the seat itself did: answers, counters shown and the burial. Plays leave
 * the hand only when the matching `Played` event arrives, and `resume` overwrites the hand and
 * round flags when a computer takes over a seat.
 */
#include "computer/seat_view.h"

namespace quorral::server::computer {

namespace {

// Merges several lambdas into one callable so `std::visit` picks the lambda for each alternative.
template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// A bit above the four suit bits, so a joker-pair counter has its own place in the mask of
// counters shown.
constexpr std::uint8_t kJokerPairBit = 0x10;

// The suit value serves as its own bit in the mask; kNoSuit stands for the joker pair.
std::uint8_t counterBit(rules::Suit suit) {
  return suit == rules::kNoSuit ? kJokerPairBit : suit;
}

}  // namespace

SeatView::SeatView(int seat) : seat_(seat) {}

bool SeatView::hasShownCounter(rules::Suit suit) const {
  return (countersShown_ & counterBit(suit)) != 0;
}

// A copy: the played cards, then this seat's burial. `buriedHere_` is cleared whenever any seat
// takes up the kitty, so after a counterer takes it up this seat's burial no longer counts as
// gone.
rules::Cards SeatView::seenGone() const {
  rules::Cards gone = played_;
  gone.insert(gone.end(), buriedHere_.begin(), buriedHere_.end());
  return gone;
}

void SeatView::see(const game::Event& event) {
  std::visit(Overloaded{
                 [this](const game::DealtCards& dealt) {
                   *this = SeatView(seat_);
                   stage_ = Stage::Dealing;
                   hand_ = dealt.cards;
                   // No trump suit is known until someone calls or the kitty decides.
                   trump_ = {dealt.rankPlayed, rules::kNoSuit};
                   // A first hand names no dealer; 0 stands in until a call sets it, and
                   // `firstHand_` records the case.
                   dealer_ = dealt.dealer.value_or(0);
                   firstHand_ = !dealt.dealer;
                 },
                 [this](const game::TrumpCalled& called) {
                   // A call in a first hand also moves the dealer, so the event's dealer is copied
                   // rather than kept.
                   declarer_ = called.caller;
                   trump_.trumpSuit = called.suit;
                   dealer_ = called.dealer;
                   lastNamed_ = called.caller;
                   if (called.caller == seat_) ownCall_ = called.suit;
                   updateFollowerRules();
                   // In the answer round every other seat answers a new call.
                   if (stage_ == Stage::Answering) answered_ = false;
                 },
                 [this](const game::CallingOver&) {
                   // Every seat owes an answer to the new round, including one that called during
                   // the deal.
                   stage_ = Stage::Answering;
                   answered_ = false;
                 },
                 [this](const game::Countered& countered) {
                   declarer_ = countered.counterer;
                   trump_.trumpSuit = countered.suit;
                   lastNamed_ = countered.counterer;
                   if (countered.counterer == seat_) ownCall_ = countered.suit;
                   updateFollowerRules();
                   if (stage_ == Stage::Answering) answered_ = false;
                 },
                 [this](const game::KittyTrumpMode& mode) {
                   // The shown card is kept apart because only the first seat to take the kitty in
                   // this mode counts it specially when following.
                   kittyTrump_ = true;
                   kittyTrumpCard_ = mode.shown;
                   trump_.trumpSuit = mode.suit;
                   dealer_ = mode.taker;
                   lastNamed_ = mode.taker;
                   updateFollowerRules();
                 },
                 [this](const game::KittyTaken& taken) {
                   // The kitty changes hands here, so the burial this seat may have made earlier
                   // is no longer known to be out of play.
                   stage_ = Stage::Kitty;
                   buriedHere_.clear();
                   kittyHolder_ = taken.taker;
                   // `kittyTakenUp_` is set after the test, so a counterer taking the kitty later
                   // never gets the shown card in its follower rules.
                   if (kittyTrump_ && !kittyTakenUp_ && taken.taker == seat_)
                     follower_.kittyTrumpCard = kittyTrumpCard_;
                   kittyTakenUp_ = true;
                   // Only the taker's copy of the event carries cards; the other seats see an
                   // empty list.
                   if (taken.taker == seat_)
                     hand_.insert(hand_.end(), taken.cards.begin(), taken.cards.end());
                 },
                 [this](const game::CounterTurn& turn) {
                   // The holder gets this event too; it must not counter and answers with a pass.
                   stage_ = Stage::Countering;
                   kittyHolder_ = turn.holder;
                   answered_ = false;
                 },
                 [this](const game::PlayStarted& started) {
                   stage_ = Stage::Playing;
                   // The trump sent with the start of play replaces whatever this view had pieced
                   // together.
                   trump_ = started.trump;
                   turn_ = started.leader;
                   trick_.clear();
                 },
                 [this](const game::Played& played) {
                   // Appended before the completion test, so `trick_` is empty whenever a trick is
                   // about to be led. On a failed throw `played.cards` is the forced unit, so only
                   // those cards leave the hand and the returned ones stay.
                   trick_.push_back({played.seat, played.cards});
                   played_.insert(played_.end(), played.cards.begin(), played.cards.end());
                   if (played.seat == seat_) hand_ = rules::without(hand_, played.cards);
                   turn_ = played.next;
                   if (played.trickComplete) trick_.clear();
                 },
                 [this](const game::HandSettled&) { stage_ = Stage::Over; },
             },
             event);
}

void SeatView::updateFollowerRules() {
  // Mirrors the hand's own rule: the own-call suit applies only while this seat is the last one
  // that named the trump, and kNoSuit when it never called.
  follower_.ownCallSuit = lastNamed_ == seat_ ? ownCall_.value_or(rules::kNoSuit) : rules::kNoSuit;
}

// Overwrites only the hand and the two round flags; everything else must already have come from
// events.
void SeatView::resume(const rules::Cards& hand, bool dealShown, bool answered) {
  hand_ = hand;
  dealShownSent_ = dealShown;
  answered_ = answered;
}

// Called only for moves the hand accepted, so nothing here checks legality.
void SeatView::noteOwn(const game::Action& action) {
  std::visit(Overloaded{
                 [this](const game::DealShown&) { dealShownSent_ = true; },
                 [this](const game::Call&) { answered_ = stage_ == Stage::Answering; },
                 [this](const game::Counter& counter) {
                   // Recording the counter lets the computer avoid repeating it, which the hand
                   // would refuse anyway.
                   countersShown_ |= counterBit(counter.suit);
                   answered_ = stage_ == Stage::Answering;
                 },
                 [this](const game::Pass&) { answered_ = true; },
                 [this](const game::Bury& bury) {
                   // Cards are removed one at a time through a one-card span; each buried card is
                   // also remembered for `seenGone`.
                   for (const int id : bury.cardIds) {
                     const rules::Card card = rules::cardFromId(id);
                     hand_ = rules::without(hand_, std::span(&card, 1));
                     buriedHere_.push_back(card);
                   }
                 },
                 [](const game::Play&) {},
             },
             action);
}

}  // namespace quorral::server::computer
