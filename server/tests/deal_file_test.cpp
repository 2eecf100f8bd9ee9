/*
 * Tests parseDealText, which turns a deal written as text into either a Deck or an error message.
 * A well-formed text has four seat lines of twelve card names and a kitty line of six. Comment and
 * blank lines are skipped, and case is ignored. Each malformed text must yield a message
 * containing the expected fragment, which names the fault and, where there is one, the line.
 */
#include "game/deal_file.h"

#include <gtest/gtest.h>

#include <string>

namespace quorral::server::game {
namespace {

const std::string kSeats =
    "seat0: 2h SJ BJ 3s 4s 5s 6s 7s 8s 9s 10s Js\n"
    "seat1: 2d 3d 4d 5d 6d 7d 8d 9d 10d Jd Qd Kd\n"
    "seat2: 2c 3c 4c 5c 6c 8c 9c 10c Jc Qc Kc Ac\n"
    "seat3: 2s Qs Ks As 3h 4h 5h 6h 7h 8h 9h 10h\n";
const std::string kKitty = "kitty: Ad Jh Qh 7c Kh Ah\n";

TEST(DealFile, PlacesEachSeatsCardsInDealingOrder) {
  // The comment and blank lines come before seat0 and must be skipped.
  const auto parsed = parseDealText("# a comment\n\n" + kSeats + kKitty);
  ASSERT_TRUE(std::holds_alternative<Deck>(parsed)) << std::get<std::string>(parsed);
  const Deck& deck = std::get<Deck>(parsed);
  EXPECT_EQ(handOf(deck, 0).front(), rules::cardOf(4, 2));
  EXPECT_EQ(handOf(deck, 0)[2], rules::cardOf(rules::kNoSuit, rules::kBigJoker));
  EXPECT_EQ(handOf(deck, 3).back(), rules::cardOf(4, 10));
  // kKittyShownIndex picks one kitty card; in kKitty it must be the one whose rank is 7.
  EXPECT_EQ(kittyOf(deck)[kKittyShownIndex], rules::cardOf(2, 7));
  // Case does not matter.
  std::string lower = kSeats + kKitty;
  // Lowercases everything, section names included.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(std::holds_alternative<Deck>(parseDealText(lower)));
}

TEST(DealFile, MalformedTextsSayWhatAndWhere) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {kSeats, "deal file: kitty is missing"},
      {kSeats + "kitty: Ad Jh Qh 7c Kh\n", "deal file line 5: kitty has 5 cards, not 6"},
      {kSeats + "kitty: Ad Jh Qh 7c Kh Xh\n", "deal file line 5: \"Xh\" is no card"},
      {kSeats + "kitty: Ad Jh Qh 7c Kh 2h\n",
       "deal file line 5: 2h is dealt twice (also on line 1)"},
      {kSeats + "kitty: Ad Jh Qh 7c Kh 1h\n", "\"1h\" is no card"},
      {kSeats + "kitty: Ad Jh Qh 7c Kh 11h\n", "\"11h\" is no card"},
      {kSeats + kKitty + "seat1: 2d\n", "deal file line 6: seat1 is given twice (first on line 2)"},
      {kSeats + "pile: Ad\n", "deal file line 5: unknown section \"pile\""},
      {kSeats + "kitty Ad\n", "deal file line 5: expected \"seat0:\""},
      {"", "deal file: seat0 is missing"},
  };
  // The check is by substring, so a case may give only the end of a message, as the 1h and 11h
  // cases do without a line number.
  for (const auto& each : cases) {
    const auto parsed = parseDealText(each.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << each.message;
    EXPECT_NE(std::get<std::string>(parsed).find(each.message), std::string::npos)
        << std::get<std::string>(parsed);
  }
}

}  // namespace
}  // namespace quorral::server::game
