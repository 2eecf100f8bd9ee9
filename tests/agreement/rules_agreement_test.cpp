// The client's rules of play and the server's judge must agree: whatever the client lets
// the user play, and every hint it builds (which its play clock plays for the user), the
// server takes. Random hands are played through the server's own hand in every kind of
// trump (a call, a call countered, the kitty's card, the kitty's card countered with the
// joker pair); at each turn the client's rules are set as the seat's client would hold
// them, the candidate plays go through the client's check and its play message, and the
// server judges that message. The hands go on with a random play that both allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <sstream>

#include "client_rules.h"
#include "judged_hands.h"

namespace quorral::agreement {
namespace {

using Cards = std::vector<WireCard>;

constexpr long kMinimumChecks = 150'000;
constexpr long kMinimumPerMode = 5'000;
constexpr int kFollowSamples = 300;

std::string CardText(WireCard card) {
  static const char* const kRanks[] = {"?", "?",  "2", "3", "4", "5", "6",  "7", "8",
                                       "9", "10", "J", "Q", "K", "A", "SJ", "BJ"};
  const int rank = static_cast<int>((card >> 8) & 0xFF);
  const int suit = static_cast<int>(card & 0x0F);
  std::string text = rank <= 16 ? kRanks[rank] : "?";
  if (rank < 15) text += "dchs?"[suit == 1 ? 0 : suit == 2 ? 1 : suit == 4 ? 2 : suit == 8 ? 3 : 4];
  return text;
}

std::string CardsText(const Cards& cards) {
  std::string text;
  for (const WireCard card : cards) text += (text.empty() ? "" : " ") + CardText(card);
  return text;
}

// Every choice of k cards when there are few, else random ones.
std::vector<Cards> Choices(const Cards& hand, int k, std::mt19937_64& random) {
  std::vector<Cards> choices;
  const int n = static_cast<int>(hand.size());
  if (k <= 0 || k > n) return choices;
  double count = 1;
  for (int i = 0; i < k; ++i) count = count * (n - i) / (i + 1);
  if (count <= kFollowSamples) {
    std::vector<bool> pick(static_cast<std::size_t>(n), false);
    std::fill(pick.begin(), pick.begin() + k, true);
    do {
      Cards choice;
      for (int i = 0; i < n; ++i)
        if (pick[static_cast<std::size_t>(i)]) choice.push_back(hand[static_cast<std::size_t>(i)]);
      choices.push_back(choice);
    } while (std::prev_permutation(pick.begin(), pick.end()));
    return choices;
  }
  for (int s = 0; s < kFollowSamples; ++s) {
    Cards shuffled = hand;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    shuffled.resize(static_cast<std::size_t>(k));
    choices.push_back(shuffled);
  }
  return choices;
}

// Leads: every single card, random sets of one suit (throws, some with the rank played or
// a joker among them), the joker pair, and random sets of anything.
std::vector<Cards> LeadCandidates(const Cards& hand, std::mt19937_64& random) {
  std::vector<Cards> leads;
  for (const WireCard card : hand) leads.push_back({card});
  for (const int suit : {0, 1, 2, 4, 8}) {
    Cards ofSuit;
    for (const WireCard card : hand)
      if (static_cast<int>(card & 0x0F) == suit) ofSuit.push_back(card);
    for (int s = 0; s < 6 && ofSuit.size() >= 2; ++s) {
      std::shuffle(ofSuit.begin(), ofSuit.end(), random);
      const auto size = 2 + random() % (std::min<std::size_t>(ofSuit.size(), 6) - 1);
      Cards lead(ofSuit.begin(), ofSuit.begin() + static_cast<std::ptrdiff_t>(size));
      if (random() % 3 == 0) lead.push_back(hand[random() % hand.size()]);
      std::sort(lead.begin(), lead.end());
      lead.erase(std::unique(lead.begin(), lead.end()), lead.end());
      leads.push_back(lead);
    }
  }
  for (int s = 0; s < 4 && hand.size() >= 2; ++s) {
    const auto more = Choices(
        hand, 2 + static_cast<int>(random() % std::min<std::size_t>(hand.size() - 1, 3)), random);
    leads.push_back(more[random() % more.size()]);
  }
  return leads;
}

struct Tally {
  long leads = 0, follows = 0, hints = 0;
  long refusedByClient = 0;
  std::array<long, kTrumpModes> byMode{};
  long kittyTrumpHeldAfterCounter = 0;  // follows by the kitty-trump card's holder after a counter
  std::vector<std::string> disagreements;
  long hintsTheClientRefuses = 0;
  long checks() const { return leads + follows + hints; }
};

std::string Describe(const TurnView& view, const ClientRules& client, const Cards& play,
                     const std::string& reason) {
  std::ostringstream out;
  out << TrumpModeName(view.mode) << ", rank played " << view.rankPlayed << ", seat " << view.seat
      << "; hand " << CardsText(client.hand());
  if (view.kittyTrumpCard != 0) out << "; kitty-trump card " << CardText(view.kittyTrumpCard);
  out << "; " << (client.leads() ? "leads " : "follows with ") << CardsText(play) << ": refused, "
      << reason;
  return out.str();
}

TEST(RulesAgreement, TheServerTakesEveryPlayAndHintTheClientAllows) {
  std::mt19937_64 random(20261213);
  JudgedHands hands(7);
  Tally tally;
  const auto started = std::chrono::steady_clock::now();

  const auto check = [&](const TurnView& view, const ClientRules& client, const Cards& play,
                         long& counter) {
    ++counter;
    ++tally.byMode[static_cast<std::size_t>(view.mode)];
    const std::string reason = hands.judge(client.playMessage(play));
    if (!reason.empty() && tally.disagreements.size() < 20)
      tally.disagreements.push_back(Describe(view, client, play, reason));
    return reason.empty();
  };
  const auto enough = [&] {
    return tally.checks() >= kMinimumChecks &&
           std::all_of(tally.byMode.begin(), tally.byMode.end(),
                       [](long n) { return n >= kMinimumPerMode; });
  };

  for (int turn = 0; !enough() && turn < 2'000'000; ++turn) {
    const TurnView view = hands.nextTurn();
    const ClientRules client(view);
    std::vector<Cards> taken;
    if (client.leads()) {
      for (const Cards& lead : LeadCandidates(client.hand(), random)) {
        if (!client.allows(lead)) {
          ++tally.refusedByClient;
          continue;
        }
        if (check(view, client, lead, tally.leads)) taken.push_back(lead);
      }
    } else {
      const bool holdsKittyTrump =
          view.mode == TrumpMode::KittyTrumpCountered && view.kittyTrumpCard != 0 &&
          std::find(view.hand.begin(), view.hand.end(), view.kittyTrumpCard) != view.hand.end();
      for (const Cards& follow : Choices(client.hand(), client.leadCount(), random)) {
        if (!client.allows(follow)) {
          ++tally.refusedByClient;
          continue;
        }
        if (holdsKittyTrump) ++tally.kittyTrumpHeldAfterCounter;
        if (check(view, client, follow, tally.follows)) taken.push_back(follow);
      }
      for (const Cards& hint : client.hints()) {
        if (!client.allows(hint)) ++tally.hintsTheClientRefuses;
        if (check(view, client, hint, tally.hints)) taken.push_back(hint);
      }
    }
    if (taken.empty()) {
      hands.play(std::nullopt);
    } else {
      hands.play(client.playMessage(taken[random() % taken.size()]));
    }
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "rules agreement: %ld plays checked in %.1f s over %d hands (%ld leads, %ld follows, %ld "
      "hints; %ld candidates the client refuses); by trump: %s %ld, %s %ld, %s %ld, %s %ld; "
      "follows holding the kitty-trump card after a counter: %ld; disagreements: %zu\n",
      tally.checks(), seconds, hands.handsPlayed(), tally.leads, tally.follows, tally.hints,
      tally.refusedByClient, TrumpModeName(TrumpMode::Called), tally.byMode[0],
      TrumpModeName(TrumpMode::CalledCountered), tally.byMode[1],
      TrumpModeName(TrumpMode::KittyTrump), tally.byMode[2],
      TrumpModeName(TrumpMode::KittyTrumpCountered), tally.byMode[3],
      tally.kittyTrumpHeldAfterCounter, tally.disagreements.size());
  EXPECT_TRUE(enough()) << "too few situations were reached";
  EXPECT_GT(tally.kittyTrumpHeldAfterCounter, 0);
  EXPECT_EQ(tally.hintsTheClientRefuses, 0) << "hints the client's own check refuses";
  for (const std::string& disagreement : tally.disagreements) ADD_FAILURE() << disagreement;
}

}  // namespace
}  // namespace quorral::agreement
