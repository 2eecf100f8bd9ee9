/*
 * Checks that PacketAssembler rebuilds whole packets from a byte stream however it is split. Every
 * single cut point, and every even chunk size, over a stream of three packets must give back the
 * same three packets with nothing left pending. A partial packet is kept until its last byte
 * arrives.
 */
#include "wire/packet_assembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorral::server::wire {
namespace {

// Three packets whose every byte differs from its neighbours' and from the
// other packets', so a packet cut at the wrong place cannot compare equal.
std::vector<Packet> distinctPackets() {
  std::vector<Packet> packets;
  for (int n = 0; n < 3; ++n) {
    Packet::Bytes bytes;
    for (std::size_t i = 0; i < kPacketSize; ++i)
      bytes[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(n) * 101);
    packets.emplace_back(bytes);
  }
  return packets;
}

std::vector<std::uint8_t> streamOf(const std::vector<Packet>& packets) {
  std::vector<std::uint8_t> stream;
  for (const Packet& packet : packets)
    stream.insert(stream.end(), packet.bytes().begin(), packet.bytes().end());
  return stream;
}

// Cuts must rise and stay within the stream. Each chunk runs from the previous cut, and the last
// feed takes whatever is left, even if that is nothing.
std::vector<Packet> feedInChunks(const std::vector<std::uint8_t>& stream,
                                 const std::vector<std::size_t>& cuts) {
  PacketAssembler assembler;
  std::vector<Packet> out;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    for (Packet& p : assembler.feed(std::span(stream).subspan(from, cut - from))) out.push_back(p);
    from = cut;
  }
  for (Packet& p : assembler.feed(std::span(stream).subspan(from))) out.push_back(p);
  // Once the whole stream is fed, no bytes may be left over.
  EXPECT_EQ(assembler.pendingBytes(), 0u);
  return out;
}

TEST(PacketAssembler, AnySingleCutGivesTheSamePackets) {
  const std::vector<Packet> packets = distinctPackets();
  const std::vector<std::uint8_t> stream = streamOf(packets);
  // A cut at 0 or at the stream's end gives an empty first or last chunk, which must produce no
  // packet.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut)
    ASSERT_EQ(feedInChunks(stream, {cut}), packets) << "cut at " << cut;
}

TEST(PacketAssembler, ChunksOfEverySizeGiveTheSamePackets) {
  const std::vector<Packet> packets = distinctPackets();
  const std::vector<std::uint8_t> stream = streamOf(packets);
  for (std::size_t size = 1; size <= stream.size(); ++size) {
    std::vector<std::size_t> cuts;
    // Size 1 feeds one byte at a time; a size equal to the whole stream gives no cuts and a single
    // feed.
    for (std::size_t cut = size; cut < stream.size(); cut += size) cuts.push_back(cut);
    ASSERT_EQ(feedInChunks(stream, cuts), packets) << "chunk size " << size;
  }
}

TEST(PacketAssembler, KeepsAnIncompletePacketUntilItsRestArrives) {
  const Packet packet = distinctPackets()[1];
  const auto bytes = std::span(packet.bytes());
  PacketAssembler assembler;

  EXPECT_TRUE(assembler.feed(bytes.first(271)).empty());
  EXPECT_EQ(assembler.pendingBytes(), 271u);
  // An empty feed neither drops the 271 held bytes nor produces a packet.
  EXPECT_TRUE(assembler.feed({}).empty());

  const std::vector<Packet> out = assembler.feed(bytes.last(1));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], packet);
  EXPECT_EQ(assembler.pendingBytes(), 0u);
}

}  // namespace
}  // namespace quorral::server::wire
