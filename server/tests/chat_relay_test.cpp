// Chat lines through the SessionHost: who gets a line, what is refused and
// logged, what a relayed line carries, and the computer players' phrases.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "chat/phrase_book.h"
#include "session/session_host.h"
#include "wire/messages.h"

namespace quorral::server::session {
namespace {

using wire::Packet;
using Fields = std::vector<std::pair<std::size_t, std::uint8_t>>;

// The marker that follows a speaker's name in a spoken line. Tests build quick lines as name plus
// kSaid plus phrase.
const std::string kSaid = "\xcb\xb5\xb5\xc0\xa3\xba ";
// 谢谢！ (group a, number 10).
const std::string kThanks = "\xd0\xbb\xd0\xbb\xa3\xa1";

// The whole fixed-size packet as a byte vector, the form SessionHost::receive takes.
std::vector<std::uint8_t> bytesOf(const Packet& packet) {
  return {packet.bytes().begin(), packet.bytes().end()};
}

// Byte 3 is the type (19 for a chat line) and the text starts at byte 16. Text past the packet's
// end is dropped here, so tests can pass overlong strings.
Packet chatPacket(const Fields& fields, std::string_view text) {
  Packet packet;
  packet.setU8(3, 19);
  for (const auto& [offset, value] : fields) packet.setU8(offset, value);
  for (std::size_t i = 0; i < text.size() && 16 + i < wire::kPacketSize; ++i)
    packet.setU8(16 + i, static_cast<std::uint8_t>(text[i]));
  return packet;
}

// People log in as "p0", "p1", ... into seats 0, 1, ...; the other seats
// hold computer players. The clock moves on after every input, so each
// burst is out before the next check.
class ChatRelayTest : public testing::Test {
 protected:
  void start(int people, int loggedIn, bool computerChat = false) {
    ServerOptions options;
    options.people = people;
    // Computer players act at once, so their turns do not stretch the time a test must pass.
    options.computerDelayMs = 0;
    options.computerChat = computerChat;
    host_.emplace(options, [this](std::string_view line) { log_.emplace_back(line); });
    for (int i = 0; i < loggedIn; ++i) {
      // Connection ids come from open in order starting at 1, and each login takes the lowest free
      // seat, so ids_[i] is the person at seat i.
      ids_.push_back(host_->open("peer"));
      take(host_->receive(ids_.back(), bytesOf(wire::encodeLogin({"p" + std::to_string(i), "x"}))));
    }
    passTime(1'000);
  }

  void take(const Outcome& outcome) {
    // Packets are filed by receiver, so each person's copies can be checked separately.
    for (const Send& send : outcome.sends) received_[send.to].push_back(send.packet);
  }

  void passTime(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    // Stepping 50 ms at a time gives the host every intermediate time at which it may release held
    // output, rather than one jump.
    for (; now_ < end; now_ += 50) take(host_->advance(now_));
    // The last step may overshoot, so the clock is put back on end. For example, from 0 with ms
    // 120 it advances at 0, 50 and 100, then 120.
    now_ = end;
    take(host_->advance(now_));
  }

  // A chat packet from the person at `seat`, then a second for the relay
  // to reach everyone.
  void say(int seat, const Fields& fields, std::string_view text) {
    // at() makes a seat with no logged-in person fail loudly instead of reading past ids_.
    sendFrom(ids_.at(static_cast<std::size_t>(seat)), chatPacket(fields, text));
  }

  void sendFrom(ConnectionId id, const Packet& packet) {
    take(host_->receive(id, bytesOf(packet)));
    passTime(1'000);
  }

  // Chat lines the person at `seat` has been sent, taken out.
  std::vector<Packet> chatTo(int seat) {
    std::vector<Packet> lines;
    // Chat lines are removed from the record so the next check starts from zero. Other packet
    // types stay.
    std::vector<Packet>& all = received_[ids_.at(static_cast<std::size_t>(seat))];
    for (const Packet& packet : all)
      if (packet.type() == 19) lines.push_back(packet);
    std::erase_if(all, [](const Packet& packet) { return packet.type() == 19; });
    return lines;
  }

  // Lines sent to anyone, taken out.
  std::size_t chatCount() {
    std::size_t count = 0;
    // Sums only over logged-in people. Packets to a connection outside ids_ are not counted.
    for (std::size_t seat = 0; seat < ids_.size(); ++seat)
      count += chatTo(static_cast<int>(seat)).size();
    return count;
  }

  bool logHas(std::string_view part) const {
    for (const std::string& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::string displayNameOfSeat(int seat, int asSeenBy) {
    for (const Packet& packet : received_[ids_.at(static_cast<std::size_t>(asSeenBy))])
      if (packet.type() == 20 && packet.u8(226) == (1u << seat)) return packet.text({16, 32});
    // Empty when that seat was never described to this person.
    return {};
  }

  // Optional, so a test can rebuild the host with other options.
  std::optional<SessionHost> host_;
  std::vector<ConnectionId> ids_;
  std::map<ConnectionId, std::vector<Packet>> received_;
  std::vector<std::string> log_;
  // The test's clock in milliseconds, moved only by passTime.
  std::int64_t now_ = 0;
};

TEST_F(ChatRelayTest, ALineToEveryoneReachesEveryPersonSeatedWithTheirOwnTag) {
  // Three person seats, all logged in. Seat 3 holds a computer player.
  start(3, 3);
  // Byte 6 is the speaker's seat mask, so 2 means seat 1.
  say(1, {{6, 2}}, "hello all");
  for (int seat = 0; seat < 3; ++seat) {
    const std::vector<Packet> lines = chatTo(seat);
    ASSERT_EQ(lines.size(), 1u) << "seat " << seat;
    const Packet& line = lines[0];
    // Every person, including the speaker, gets a copy with the speaker's mask.
    EXPECT_EQ(line.u8(6), 2) << "the speaker";
    EXPECT_EQ(line.u8(5), 0);
    EXPECT_EQ(line.u8(9), 0);
    EXPECT_EQ(line.u8(11), 0);
    EXPECT_EQ(line.text({16, 200}), "hello all");
    // Each copy carries its receiver's session tag, not the sender's.
    EXPECT_EQ(line.sessionTag(), host_->tagOf(ids_[static_cast<std::size_t>(seat)]));
  }
  // Seat 1 is conn=2. The log shows the seat field as the mask value it carries.
  EXPECT_TRUE(logHas("recv conn=2 ChatLine seat=2 to=0 text=\"hello all\""));
  EXPECT_TRUE(logHas("sent conn=3 ChatLine seat=2 to=0 text=\"hello all\""));
}

TEST_F(ChatRelayTest, AnAddressedLineGoesToThatPlayerAndTheSenderOnly) {
  start(3, 3);
  // Byte 11 addresses one player by mask, so 4 means seat 2.
  say(0, {{6, 1}, {11, 4}}, "psst");
  // Seat 1 is neither sender nor addressee, so it sees nothing.
  EXPECT_EQ(chatTo(1).size(), 0u);
  for (const int seat : {0, 2}) {
    const std::vector<Packet> lines = chatTo(seat);
    ASSERT_EQ(lines.size(), 1u) << "seat " << seat;
    EXPECT_EQ(lines[0].u8(6), 1);
    EXPECT_EQ(lines[0].u8(11), 4);
    EXPECT_EQ(lines[0].text({16, 200}), "psst");
  }

  // To the computer player at seat 3: the sender sees its own line.
  say(2, {{6, 4}, {11, 8}}, "hi computer");
  EXPECT_EQ(chatTo(0).size(), 0u);
  EXPECT_EQ(chatTo(1).size(), 0u);
  // Only the sender's own copy exists, since a computer player is sent no packet.
  ASSERT_EQ(chatTo(2).size(), 1u);
}

TEST_F(ChatRelayTest, LinesThatClaimTooMuchAreRefusedAndLogged) {
  // Seats 0 and 1 are people, seat 2 is empty, seat 3 a computer player.
  start(3, 2);
  struct Case {
    Fields fields;
    std::string text;
    std::string reason;
  };
  // The speaker mask must equal the sender's own exactly, so 0x11, which includes seat 0's bit,
  // still fails. An addressee must be one other seated player, so a two-seat mask, the sender
  // itself and an empty seat are all refused. A voice needs a group and number found in the phrase
  // book, and the reasons show both as numbers.
  const std::vector<Case> cases = {
      {{{6, 2}}, "I am seat 2", "seat mask 2 is not this connection's (1)"},
      {{{6, 0}}, "I am the server", "seat mask 0 is not this connection's (1)"},
      {{{6, 0x11}}, "high bits", "seat mask 17 is not this connection's (1)"},
      {{{6, 1}}, "", "no text"},
      {{{6, 1}, {11, 3}}, "two at once", "addressee 3 is no other seated player"},
      {{{6, 1}, {11, 1}}, "myself", "addressee 1 is no other seated player"},
      {{{6, 1}, {11, 4}}, "empty seat", "addressee 4 is no other seated player"},
      // A voice file's name is built from these bytes.
      {{{6, 1}, {9, 1}, {13, 'z'}, {15, 1}}, "x", "no phrase 122/1"},
      {{{6, 1}, {9, 1}, {13, 'a'}, {15, 11}}, "x", "no phrase 97/11"},
      {{{6, 1}, {9, 1}, {13, '.'}, {15, 0}}, "x", "no phrase 46/0"},
  };
  for (const Case& c : cases) {
    // Each refused line reaches nobody and is logged for conn=1, the person at seat 0.
    say(0, c.fields, c.text);
    EXPECT_EQ(chatCount(), 0u) << c.reason;
    EXPECT_TRUE(logHas("refused conn=1 ChatLine: " + c.reason)) << c.reason;
  }

  // With two people logged in, this stranger is conn=3. Having no seat, it is refused and gets no
  // reply at all.
  const ConnectionId stranger = host_->open("peer");
  sendFrom(stranger, chatPacket({{6, 1}}, "no login"));
  EXPECT_EQ(chatCount(), 0u);
  EXPECT_TRUE(received_[stranger].empty());
  EXPECT_TRUE(logHas("refused conn=3 ChatLine: no seat"));
}

TEST_F(ChatRelayTest, TextWithoutAZeroIsCutAtTheFieldsEnd) {
  start(2, 2);
  // Text with no zero byte that runs to the packet's end.
  say(0, {{6, 1}}, std::string(wire::kPacketSize - 16, 'x'));
  const std::vector<Packet> lines = chatTo(1);
  ASSERT_EQ(lines.size(), 1u);
  const auto& bytes = lines[0].bytes();
  EXPECT_EQ(lines[0].text({16, 200}), std::string(200, 'x'));
  // Bytes 216 to 259 stay zero because the relayed text is cut to its 200-byte field. The
  // receiver's tag then sits at 260 and 261, and everything after it is zero.
  for (std::size_t i = 216; i < 260; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
  EXPECT_EQ(lines[0].sessionTag(), host_->tagOf(ids_[1]));
  for (std::size_t i = 262; i < wire::kPacketSize; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(ChatRelayTest, QuickPhrasesKeepOrGainTheirGroupAndNumber) {
  start(2, 2);
  struct Case {
    const char* name;
    Fields fields;
    std::string text;
    // Bytes 5, 9, 13 and 15 as relayed.
    std::array<std::uint8_t, 4> relayed;
  };
  const std::string said = "p0" + kSaid;
  // A line that arrives with its voice keeps it. A quick line without one gains the group and
  // number when its text is a book phrase said by its speaker, or the phrase alone when addressed.
  // Text outside the book stays quick but silent. A typed line never carries a group or number,
  // even if bytes 13 and 15 are set.
  const std::vector<Case> cases = {
      {"sent with its voice",
       {{5, 1}, {6, 1}, {9, 1}, {13, 'b'}, {15, 4}},
       said + "sorry",
       {1, 1, 'b', 4}},
      {"a phrase of the book", {{5, 1}, {6, 1}}, said + kThanks, {1, 1, 'a', 10}},
      {"addressed, the phrase alone", {{5, 1}, {6, 1}, {11, 2}}, kThanks, {1, 1, 'a', 10}},
      {"a phrase of the user's own", {{5, 1}, {6, 1}}, said + "see you", {1, 0, 0, 0}},
      {"typed, not a quick phrase", {{6, 1}}, said + kThanks, {0, 0, 0, 0}},
      {"group and number without byte 9", {{6, 1}, {13, 'a'}, {15, 1}}, "x", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    say(0, c.fields, c.text);
    const std::vector<Packet> lines = chatTo(1);
    ASSERT_EQ(lines.size(), 1u) << c.name;
    const Packet& line = lines[0];
    EXPECT_EQ((std::array<std::uint8_t, 4>{line.u8(5), line.u8(9), line.u8(13), line.u8(15)}),
              c.relayed)
        << c.name;
    EXPECT_EQ(line.text({16, 200}), c.text) << c.name;
    EXPECT_EQ(chatTo(0).size(), 1u) << c.name << ": the sender's copy";
  }
  // conn=2 is seat 1. The log shows the group and number the line gained.
  EXPECT_TRUE(logHas("sent conn=2 ChatLine seat=1 to=0 quick voice=\"a\"/10 text=\"p0"));
}

TEST_F(ChatRelayTest, AFloodIsCutToAFewLinesThenOneASecond) {
  start(2, 2);
  std::vector<std::uint8_t> flood;
  // Eight lines in one read, so no time passes between them.
  for (int i = 0; i < 8; ++i) {
    const std::vector<std::uint8_t> bytes = bytesOf(chatPacket({{6, 1}}, "spam"));
    flood.insert(flood.end(), bytes.begin(), bytes.end());
  }
  take(host_->receive(ids_[0], flood));
  passTime(1'000);
  // Five of the eight pass and three are refused, so a burst allows five lines.
  EXPECT_EQ(chatTo(1).size(), 5u);
  EXPECT_TRUE(logHas("refused conn=1 ChatLine: too many lines, too fast"));
  // passTime gave one more line's worth.
  say(0, {{6, 1}}, "again");
  EXPECT_EQ(chatTo(1).size(), 1u);
  say(0, {{6, 1}}, "and again");
  // Each say passes a second after sending, which earns exactly the one line the next say spends.
  // Once the burst is gone, that is one line a second.
  EXPECT_EQ(chatTo(1).size(), 1u);
}

TEST_F(ChatRelayTest, ComputerPlayersAnswerSomePhrasesInTheirOwnNames) {
  const auto answers = [this](bool computerChat) {
    // The host is rebuilt and earlier connections and packets are forgotten. The log and the clock
    // carry on.
    host_.reset();
    ids_.clear();
    received_.clear();
    start(1, 1, computerChat);
    std::vector<Packet> said;
    for (int i = 0; i < 20; ++i) {
      // The one person sends the book's thanks phrase, quick and said in its own name, twenty
      // times.
      say(0, {{5, 1}, {6, 1}}, "p0" + kSaid + kThanks);
      for (const Packet& line : chatTo(0))
        if (line.u8(6) != 1) said.push_back(line);
    }
    return said;
  };
  // With computer chat off, nobody answers.
  EXPECT_TRUE(answers(false).empty());

  const std::vector<Packet> said = answers(true);
  EXPECT_GT(said.size(), 0u);
  EXPECT_LT(said.size(), 20u) << "now and then, not every time";
  for (const Packet& line : said) {
    // Maps mask 2 to seat 1, 4 to seat 2 and anything else to seat 3. The assert then catches any
    // mask that is not exactly that seat's.
    const int seat = line.u8(6) == 2 ? 1 : line.u8(6) == 4 ? 2 : 3;
    ASSERT_EQ(line.u8(6), 1u << seat);
    EXPECT_EQ(line.u8(5), 1);
    EXPECT_EQ(line.u8(9), 1);
    EXPECT_EQ(line.u8(11), 0);
    const chat::Phrase* phrase = chat::findPhrase(line.u8(13), line.u8(15));
    ASSERT_NE(phrase, nullptr);
    // Only phrases marked for replies are used as answers.
    EXPECT_TRUE(phrase->moods & chat::Reply);
    // An answer is built like a person's quick line: the computer's display name as seat 0 was
    // shown it, the marker, then the phrase.
    EXPECT_EQ(line.text({16, 200}), displayNameOfSeat(seat, 0) + kSaid + std::string(phrase->text));
  }
  std::vector<Packet> again = answers(true);
  // A fresh host with the same options answers with identical lines.
  EXPECT_EQ(again, said) << "the seed decides";
}

// The client's receiving side: arriving bytes restart its quiet count, and a
// pump tick every 50 ms takes one packet once a whole tick has passed
// without arrivals, then one a tick while more wait. Its ring holds 127.
struct ClientPump {
  // The test fails if more packets than this ever wait at once.
  static constexpr std::size_t kRing = 127;

  std::deque<Packet> waiting;
  bool arrived = false;
  int quietTicks = 0;
  std::size_t handled = 0;
  std::size_t mostWaiting = 0;

  void arrive(const std::vector<Packet>& packets) {
    if (packets.empty()) return;
    waiting.insert(waiting.end(), packets.begin(), packets.end());
    mostWaiting = std::max(mostWaiting, waiting.size());
    arrived = true;
    // Any arrival restarts the quiet count. A client that receives something every tick therefore
    // never takes a packet.
    quietTicks = 0;
  }

  void tick() {
    ++quietTicks;
    // After an arrival, the first tick only counts, and the second takes a packet.
    if (!arrived || quietTicks < 2) return;
    if (!waiting.empty()) {
      waiting.pop_front();
      ++handled;
    }
    // Staying at 1 lets the very next tick take another packet while any wait. Back at 0, a later
    // arrival again needs two ticks.
    quietTicks = waiting.empty() ? 0 : 1;
  }
};

TEST_F(ChatRelayTest, ABusyChatIsTakenInFullByClientsThatPumpAsTheRealOne) {
  // No one is logged in yet. The logins below go through the pumps so their replies are counted
  // too.
  start(3, 0, true);
  std::vector<ClientPump> clients(3);
  std::size_t sent = 0;
  std::size_t chatLines = 0;
  const auto arrive = [&](const Outcome& outcome) {
    for (std::size_t seat = 0; seat < clients.size(); ++seat) {
      // Every packet a person is sent lands in its pump, chat or not.
      const std::vector<Packet> packets = outcome.packetsTo(ids_[seat]);
      clients[seat].arrive(packets);
      sent += packets.size();
      for (const Packet& packet : packets) chatLines += packet.type() == 19;
    }
  };
  for (int seat = 0; seat < 3; ++seat) {
    ids_.push_back(host_->open("peer"));
    arrive(
        host_->receive(ids_.back(), bytesOf(wire::encodeLogin({"p" + std::to_string(seat), "x"}))));
  }
  // Thirty seconds of everyone sending a quick phrase five times a second,
  // then ten of quiet.
  const std::int64_t begin = now_;
  // Fifty-millisecond ticks for forty seconds. During the first thirty, each person speaks every
  // 200 ms, 150 lines each, far beyond the allowance.
  for (std::int64_t now = begin; now < begin + 40'000; now += 50) {
    arrive(host_->advance(now));
    if (now < begin + 30'000 && now % 200 == 0)
      for (int seat = 0; seat < 3; ++seat)
        arrive(
            host_->receive(ids_[static_cast<std::size_t>(seat)],
                           bytesOf(chatPacket({{5, 1}, {6, static_cast<std::uint8_t>(1u << seat)}},
                                              "p" + std::to_string(seat) + kSaid + kThanks))));
    for (ClientPump& client : clients) client.tick();
  }
  // Three speakers, each allowed at least a line a second for thirty seconds, with each line
  // copied to three people.
  EXPECT_GT(chatLines, 3u * 3u * 30u) << "every line each allowed, to three people";
  const auto queued = std::count_if(log_.begin(), log_.end(), [](const std::string& line) {
    return line.starts_with("sent conn=") && line.find(" ChatLine ") != std::string::npos;
  });
  // Every chat line the log shows as sent reached a client during the run, so the host holds none
  // back.
  EXPECT_EQ(chatLines, static_cast<std::size_t>(queued)) << "nothing is left behind";
  std::size_t handled = 0;
  for (const ClientPump& client : clients) {
    // No pump ever held more than its ring, and the quiet tail drained every queue.
    EXPECT_LE(client.mostWaiting, ClientPump::kRing);
    EXPECT_TRUE(client.waiting.empty());
    handled += client.handled;
  }
  // Every packet sent, of any type, was taken by a pump.
  EXPECT_EQ(handled, sent);
}

// A zeroed packet with only the listed bytes set, the type included.
Packet packetWith(const Fields& fields) {
  Packet packet;
  for (const auto& [offset, value] : fields) packet.setU8(offset, value);
  return packet;
}

// The person at seat 0 through whole hands: it reports the deal shown, lets
// every clock play for it and says ready after each result. Returns the
// chat lines it was sent.
std::vector<Packet> chatOverHands(bool computerChat, std::uint64_t seed, int hands) {
  ServerOptions options;
  options.computerDelayMs = 0;
  options.computerChat = computerChat;
  options.seed = seed;
  SessionHost host(options, [](std::string_view) {});
  const ConnectionId id = host.open("peer");
  // Type 16 from mask 1 with byte 15 set to 1: seat 0 says ready.
  const Packet ready = packetWith({{3, 16}, {6, 1}, {15, 1}});
  // Type 2 from seat 0, sent in answer to each type 1 packet.
  const Packet dealShown = packetWith({{3, 2}, {6, 1}, {8, 3}});
  std::vector<Packet> chat;
  int settled = 0;
  // The login and the first ready go out on the first tick.
  std::vector<Packet> answers = {wire::encodeLogin({"alice", "x"}), ready};
  const auto take = [&](const Outcome& outcome) {
    for (const Packet& packet : outcome.packetsTo(id)) {
      if (packet.type() == 19) chat.push_back(packet);
      if (packet.type() == 1) answers.push_back(dealShown);
      // A type 9 packet counts as a settled hand. Ready is sent again only while more hands
      // remain.
      if (packet.type() == 9 && ++settled < hands) answers.push_back(ready);
    }
  };
  // An hour of simulated time bounds the loop if hands stop settling. The check below then reports
  // the shortfall.
  for (std::int64_t now = 0; settled < hands && now < 3'600'000; now += 50) {
    take(host.advance(now));
    // Answers go out in order, and any that their own replies add are sent within the same tick.
    while (!answers.empty()) {
      const Packet answer = answers.front();
      answers.erase(answers.begin());
      take(host.receive(id, bytesOf(answer)));
    }
  }
  EXPECT_EQ(settled, hands);
  return chat;
}

TEST(ComputerChatAtTheTable, PhrasesDuringHandsFollowTheSeedAndTheSwitch) {
  const std::vector<Packet> said = chatOverHands(true, 5, 2);
  ASSERT_FALSE(said.empty());
  for (const Packet& line : said) {
    // Mask 1 is the person at seat 0, who never chats here.
    EXPECT_NE(line.u8(6), 1) << "only computer players speak here";
    EXPECT_EQ(line.u8(9), 1);
    ASSERT_NE(chat::findPhrase(line.u8(13), line.u8(15)), nullptr);
  }
  // The same seed and switch give the same lines.
  EXPECT_EQ(chatOverHands(true, 5, 2), said);
  // With computer chat off, a whole game's hands bring no chat line.
  EXPECT_TRUE(chatOverHands(false, 5, 2).empty());
}

}  // namespace
}  // namespace quorral::server::session
