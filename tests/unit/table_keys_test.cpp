// The table window's keys: Esc, F1 and Alt + C, and that they rest while the window is not
// the active one.
#include <gtest/gtest.h>

#include "table/actions.h"
#include "table_fixture.h"

namespace quorral::testing {
namespace {

// Adds to TableTest a count of the Minimise commands sent to the lobby window, so the F1 test can
// check that exactly one more is issued.
class TableKeysTest : public TableTest {
 protected:
  int lobbyMinimises() const {
    int n = 0;
    for (const auto& c : platform.windowCommands)
      if (c.window == lobby && c.command == ForeignWindowCommand::Minimise) ++n;
    return n;
  }
};

// handActive and spectator are copied into the session flags; warns is the expected visibility of
// frmExit.Label2.
struct EscapeCase {
  const char* name;
  bool handActive, spectator;
  bool warns;
};

TEST_F(TableKeysTest, EscapeTogglesTheExitDialogWithTheWarningOnlyForAPlayerInAHand) {
  // The warning label shows only when a hand is active and the user is not a spectator.
  const EscapeCase cases[] = {
      {"between hands", false, false, false},
      {"a player in a hand", true, false, true},
      {"a spectator in a hand", true, true, false},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.session.g_bHandActive = c.handActive;
    ctx.session.g_bSpectator = c.spectator;
    EXPECT_TRUE(Key(key::kEscape));
    EXPECT_TRUE(ctx.frmExit.visible);
    EXPECT_EQ(ctx.frmExit.Label2.visible, c.warns);
    // The second Escape closes the dialog, so each case starts with it hidden.
    Key(key::kEscape);
    EXPECT_FALSE(ctx.frmExit.visible);
  }
}

TEST_F(TableKeysTest, EscapeWhileCardsAreDealtDoesNothing) {
  ctx.hand.g_bDealing = true;
  Key(key::kEscape);
  EXPECT_FALSE(ctx.frmExit.visible);
}

TEST_F(TableKeysTest, BossKeyHidesTheTableUntilItIsRestored) {
  // Both are shown first so the test can see F1 hide them.
  ctx.frmExit.visible = ctx.ChuPai.visible = true;
  const int before = lobbyMinimises();
  EXPECT_TRUE(Key(key::kF1));
  EXPECT_TRUE(ctx.session.autoPlay);
  EXPECT_TRUE(ctx.session.tableHidden);
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_FALSE(ctx.frmExit.visible);
  EXPECT_FALSE(ctx.ChuPai.visible);
  EXPECT_EQ(lobbyMinimises(), before + 1);

  // Minimised, the window has no keys.
  EXPECT_FALSE(Key(key::kEscape));
  EXPECT_FALSE(ctx.frmExit.visible);

  // The user brings the table back: auto-play and the hidden state end.
  ctx.MainForm.minimised = false;
  // Clearing minimised alone changes nothing; it is the resize event that ends auto-play and the
  // hidden state.
  core.onTableResized();
  EXPECT_FALSE(ctx.session.autoPlay);
  EXPECT_FALSE(ctx.session.tableHidden);
  EXPECT_FALSE(core.ended()) << core.endReason();
}

TEST_F(TableKeysTest, AutoPlayKeyPressedByThePlayClockActsWithoutTheKeys) {
  // Deactivating first shows that PressAutoPlayKey works while the window's keys are at rest.
  core.onTableDeactivated();
  core.enter([&] { PressAutoPlayKey(ctx); });
  EXPECT_TRUE(ctx.session.autoPlay);
  EXPECT_TRUE(ctx.MainForm.minimised);
}

struct AltCCase {
  const char* name;
  std::vector<KeyEvent> keys;
  bool opens;  // the last key opens the chat window
};

TEST_F(TableKeysTest, AltThenCOpensTheChatWindowAndAnyOtherKeyBetweenStartsOver) {
  const KeyEvent alt{key::kAlt, modifier::kAlt}, altC{key::kC, modifier::kAlt};
  const KeyEvent shift{key::kShift, modifier::kAlt | modifier::kShift};
  const KeyEvent altShiftC{key::kC, modifier::kAlt | modifier::kShift};
  const AltCCase cases[] = {
      {"Alt, C", {alt, altC}, true},
      {"Alt, Shift, C", {alt, shift, altShiftC}, false},
      {"C with Alt but no Alt press seen", {altC}, false},
      {"a lone Alt, then a typed c", {alt, {key::kC, 0}}, false},
      {"Alt, C twice: the flags start over", {alt, altC, altC}, false},
  };
  for (const AltCCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Escape counts as another key, so it clears Alt and C flags left by the previous case; the
    // second Escape closes the exit dialog the first one opened.
    Key(key::kEscape);  // any other key starts over
    Key(key::kEscape);
    bool used = false;
    // used holds only the last key's result, which is the key expected to open the chat window.
    for (const KeyEvent& k : c.keys) used = Key(k.code, k.modifiers);
    EXPECT_EQ(used, c.opens);
    // After any sequence the two flags are never left set together.
    EXPECT_FALSE(ctx.table.altKeySeen && ctx.table.cKeySeen);
  }
}

TEST_F(TableKeysTest, KeysRestWhileAnotherWindowIsActive) {
  core.onTableDeactivated();
  EXPECT_FALSE(Key(key::kEscape));
  EXPECT_FALSE(Key(key::kF1));
  // This Alt press comes while the window is inactive, so the Alt + C after it must not count
  // either.
  Key(key::kAlt, modifier::kAlt);
  EXPECT_FALSE(Key(key::kC, modifier::kAlt));
  EXPECT_FALSE(ctx.frmExit.visible);
  EXPECT_FALSE(ctx.session.autoPlay);
  EXPECT_FALSE(ctx.MainForm.minimised);

  core.onTableActivated();
  EXPECT_TRUE(Key(key::kEscape));
  EXPECT_TRUE(ctx.frmExit.visible);
}

TEST_F(TableKeysTest, OtherKeysAreLeftToTheChatLine) {
  // A false result means the key is left to the chat line; code 0 is included as an edge case.
  for (const int code : {0, int{'A'}, key::kShift, key::kControl}) EXPECT_FALSE(Key(code)) << code;
}

}  // namespace
}  // namespace quorral::testing
