#pragma once
// A client at the table: launched on a 1280 x 1024 screen (full scale), logged in at seat
// mask 2, with a hand laid out on the hand row, and the mouse and keys as the platform
// reports them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client_fixture.h"
#include "rules_fixture.h"
#include "table/hand_display.h"

namespace quorral::testing {

class TableTest : public ClientTest {
 protected:
  static constexpr std::uint8_t kSeat = 2;

  void SetUp() override {
    LaunchAndLogIn();
    ctx.session.g_bLoggedIn = true;
    ctx.rules.g_Players[0].SeatMask = kSeat;
    core.onTableActivated();
  }

  // The user's hand: entry i on picture i at place i of the row, lowered.
  void SetHand(const std::vector<CardValue>& cards) {
    PlayerRecord& me = ctx.rules.g_Players[0];
    me.CardCount = static_cast<std::int16_t>(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
      me.Cards[i] = {cards[i], static_cast<std::int16_t>(i)};
      ui::Element& picture = ctx.MainForm.cardImage0[static_cast<int>(i)];
      picture.visible = picture.enabled = true;
      picture.top = ctx.table.g_iHandTop;
      picture.left = HandRowLeft(ctx, static_cast<int>(i));
    }
  }
  std::vector<CardValue> HandValues() const {
    const PlayerRecord& me = ctx.rules.g_Players[0];
    std::vector<CardValue> values;
    for (int i = 0; i < me.CardCount; ++i)
      values.push_back(me.Cards[static_cast<std::size_t>(i)].Value);
    return values;
  }
  bool Raised(int slot) const { return ctx.MainForm.cardImage0[slot].top < ctx.table.g_iHandTop; }
  // The hand entries whose pictures stand raised.
  std::vector<int> RaisedEntries() const {
    std::vector<int> raised;
    const PlayerRecord& me = ctx.rules.g_Players[0];
    for (int i = 0; i < me.CardCount; ++i)
      if (Raised(me.Cards[static_cast<std::size_t>(i)].Slot)) raised.push_back(i);
    return raised;
  }
  void RaiseEntries(std::initializer_list<int> entries) {
    for (const int entry : entries)
      ctx.MainForm.cardImage0[ctx.rules.g_Players[0].Cards[static_cast<std::size_t>(entry)].Slot]
          .top = ctx.table.g_iHandTop - 24;
  }

  void Mouse(MouseEvent::Kind kind, const char* family, int index = 0, int button = 0) {
    core.onMouse({kind, "MainForm", family, index, button, 0, 0});
  }
  void Press(const char* family, int index = 0, MouseButton button = MouseButton::Left) {
    Mouse(MouseEvent::Kind::Down, family, index, static_cast<int>(button));
  }
  // A left press and release on the same element, as the platform reports a click.
  void Click(const char* family, int index = 0) {
    Mouse(MouseEvent::Kind::Down, family, index, 1);
    Mouse(MouseEvent::Kind::Up, family, index, 1);
    Mouse(MouseEvent::Kind::Click, family, index, 1);
  }
  void MoveOver(const char* family, int index = 0) { Mouse(MouseEvent::Kind::Move, family, index); }
  bool Key(int code, int modifiers = 0) { return core.onKey({code, modifiers}); }

  // The packets sent so far (the pump takes one a tick), of one type.
  std::vector<Packet> Sent(std::uint8_t type) {
    platform.runFor(500);
    std::vector<Packet> all = SentPackets(), of;
    std::copy_if(all.begin(), all.end(), std::back_inserter(of),
                 [type](const Packet& p) { return p[3] == type; });
    return of;
  }
};

}  // namespace quorral::testing
