#include "sample_table.h"

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "media/picture_loader.h"
#include "qtplatform/window_view.h"
#include "rules/card.h"
#include "session/clocks.h"
#include "table/card_faces.h"
#include "table/hand_display.h"
#include "table/markers.h"
#include "table/reset.h"
#include "table/status_panel.h"

namespace quorral {

int SampleApplication::offscreenUnlessTold() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return 1;
}

SampleApplication::SampleApplication(char* program) : argv_{program, nullptr}, app_(argc_, argv_) {
  QFont font = QApplication::font();
  font.setFamilies(cjkFont().families());
  QApplication::setFont(font);
}

namespace {

// A player's command line with proxy type 3: neither a direct connection (0) nor SOCKS5
// (5), so the launch runs to its end and opens no connection.
constexpr char16_t kCommandLine[] =
    u"alice$sample$127.0.0.1$7000$Quorral 1号房$3$127.0.0.1$1080$$$0$$$";

constexpr int kDiamonds = 1, kClubs = 2, kHearts = 4, kSpades = 8;

// Left edge of card k of a row of n around a play anchor, as the play procedures lay
// played cards out.
double PlayedLeft(const Context& ctx, int anchor, int n, int k) {
  const double scale = ctx.table.g_fScaleX;
  return anchor - (n * 0.11 + 0.39) * 90 * scale + k * 0.22 * 90 * scale;
}

void ShowPlayedCard(Context& ctx, int position, int slot, CardValue card) {
  MainFormModel& form = ctx.MainForm;
  ui::Family* families[] = {&form.cardImage0, &form.cardImage1, &form.cardImage2, &form.cardImage3};
  ui::Element& picture = (*families[position])[slot];
  ShowCardFace(ctx, position, slot, FaceCode(card));
  if (position == 0) {
    picture.width = form.cardImage0[0].width;
    picture.height = form.cardImage0[0].height;
  } else {
    picture.width = 80 * ctx.table.g_fScaleX;
    picture.height = 108 * ctx.table.g_fScaleY;
  }
  const PlayerRecord& player = ctx.rules.g_Players[static_cast<std::size_t>(position)];
  picture.moveTo(PlayedLeft(ctx, player.PlayX, 1, 0), player.PlayY);
  picture.visible = true;
  form.bringToFront(picture);
  // Recorded as the play procedures record a play: the card of the current trick.
  for (TrickSlots* list : {&ctx.table.g_iTrickSlots, &ctx.table.g_iLastTrickSlots}) {
    (*list)[0][static_cast<std::size_t>(position)] = static_cast<std::int16_t>(slot);
    (*list)[kTrickListRows - 1][static_cast<std::size_t>(position)] = 1;
  }
}

}  // namespace

void SeatSamplePlayers(Context& ctx) {
  MainFormModel& form = ctx.MainForm;
  const PictureTables& pictures = ctx.media.pictures;
  // The players: names, coins, levels and portraits by screen position.
  const std::array<Text, 4> names = {u"alice", u"林小燕", u"Dario", u"老周"};
  const std::array<Text, 4> coins = {u"金币：12800", u"金币：3560", u"金币：48210", u"金币：900"};
  // The level label shows the player's title from the player's information.
  const std::array<Text, 4> levels = {u"高手", u"牌友", u"高手", u"新手"};
  const std::array<int, 4> portraits = {2, 13, 5, 8};
  for (int p = 0; p < 4; ++p) {
    const auto i = static_cast<std::size_t>(p);
    ctx.rules.g_Players[i].Name = names[i];
    form.Nid[p].text = names[i];
    form.Cash[p].text = coins[i];
    form.Level[p].text = levels[i];
    form.Tou[p].visible = true;
    LoadPicture(ctx, form.Tou[p], pictures.portraits[static_cast<std::size_t>(portraits[i])]);
    form.OK[p].visible = false;
  }
}

void DealSampleHand(Context& ctx) {
  MainFormModel& form = ctx.MainForm;
  RulesState& r = ctx.rules;
  const PictureTables& pictures = ctx.media.pictures;
  const bool reduced = ctx.table.g_fScaleX < 1.0f;
  // Every hand starts on a table the reset has cleared.
  ResetTable(ctx);

  SeatSamplePlayers(ctx);

  // Hearts are trump, and sevens.
  r.g_iTrumpRank = 7;
  r.g_iTrumpSuit = kHearts;
  r.g_bTrumpSuitKnown = true;

  // The user's twelve cards, dealt in no order onto the hand row, then sorted by the
  // client's own sort, which also puts their faces on.
  const std::array<CardValue, 12> hand = {
      MakeCard(kSpades, 14, 1),   MakeCard(kClubs, 9, 2),   MakeCard(kHearts, 7, 3),
      MakeCard(kDiamonds, 13, 4), MakeCard(kHearts, 12, 5), MakeCard(0, kBigJoker, 6),
      MakeCard(kClubs, 5, 7),     MakeCard(kSpades, 10, 8), MakeCard(kDiamonds, 3, 9),
      MakeCard(kHearts, 2, 10),   MakeCard(kSpades, 4, 11), MakeCard(kClubs, 11, 12)};
  PlayerRecord& me = r.g_Players[0];
  const double width = form.cardImage0[0].width;
  const double spread = reduced ? 0.19 : 0.22;
  for (int n = 0; n < 12; ++n) {
    me.Cards[static_cast<std::size_t>(n)] = {hand[static_cast<std::size_t>(n)],
                                             static_cast<std::int16_t>(n)};
    form.cardImage0[n].moveTo(ctx.table.g_iHandLeft + n * spread * width, ctx.table.g_iHandTop);
  }
  me.CardCount = 12;
  SortHand(ctx, 12);
  // One card picked to play: a selected card stands a fifth of its height higher.
  ui::Element& picked = form.cardImage0[me.Cards[8].Slot];
  picked.top = ctx.table.g_iHandTop - picked.height / 5;

  // A full trick: the left player led, the user played last.
  ShowPlayedCard(ctx, 1, 0, MakeCard(kClubs, 14, 20));
  ShowPlayedCard(ctx, 2, 0, MakeCard(kClubs, 10, 21));
  ShowPlayedCard(ctx, 3, 0, MakeCard(kClubs, 3, 22));
  ShowPlayedCard(ctx, 0, 12, MakeCard(kClubs, 13, 23));

  // Eleven cards left in each other hand.
  const std::array<const std::array<int, 21>*, 3> fans = {&pictures.leftFans, &pictures.topFans,
                                                          &pictures.rightFans};
  for (int i = 0; i < 3; ++i) {
    LoadPicture(ctx, form.shanImage[i], (*fans[static_cast<std::size_t>(i)])[10]);
    form.shanImage[i].visible = true;
  }

  // The top player deals and called trump with the seven of hearts.
  PlaceDealerMarker(ctx, 2, false);
  form.bringToFront(form.ImageZhuangJia);
  const CardValue called = MakeCard(kHearts, 7, 30);
  ui::Element& calledCard = form.imgJiaoZhu[6];
  LoadPicture(ctx, calledCard, pictures.cardFaces[static_cast<std::size_t>(FaceCode(called))]);
  PlaceCalledCard(ctx, 2, false);
  calledCard.visible = true;
  form.bringToFront(calledCard);

  // The trump panel with the trump card in its well.
  form.imgBaopai.visible = true;
  ui::Element& trump = form.imgXianShiDiPai[0];
  LoadPicture(ctx, trump, pictures.cardFaces[static_cast<std::size_t>(FaceCode(called))]);
  trump.visible = true;
  form.bringToFront(form.imgBaopai);
  form.bringToFront(trump);

  // Points taken by the attackers so far: a five, a ten and a king.
  const std::array<CardValue, 3> points = {MakeCard(kDiamonds, 5, 40), MakeCard(kSpades, 10, 41),
                                           MakeCard(kClubs, 13, 42)};
  for (int k = 0; k < 3; ++k) {
    ui::Element& point = form.imgDeFen[k];
    LoadPicture(
        ctx, point,
        pictures
            .cardFaces[static_cast<std::size_t>(FaceCode(points[static_cast<std::size_t>(k)]))]);
    point.visible = true;
    form.bringToFront(point);
  }
  form.labScore.text = u"总分：25";
  form.labScore.visible = true;
  r.g_iPointsWon = 25;

  // The status panel: the user's team (the partner across deals) is on sevens, the other
  // team on fours; the user sits at seat 0, the partner at seat 2.
  ctx.session.g_bHandActive = true;
  me.SeatMask = 1;
  ctx.hand.g_iDealerSeat = 4;
  SetTeamLevels(ctx, 7, 4);
  ShowTableStatus(ctx);

  // The user's turn: the play clock at the user with fifteen seconds left, counted down
  // by the clock's own step, and the play buttons.
  PlaceClock(ctx, ClockPhase::Play, 0);
  ShowClock(ctx);
  SessionState& s = ctx.session;
  s.g_bLoggedIn = true;
  s.playClockRunning = true;
  s.g_iCountdown = 16;
  s.playTicks = 20;
  StepClocks(ctx);
  s.playClockRunning = false;
  for (ui::Element* button : form.Operation) {
    button->visible = true;
    button->enabled = true;
    form.bringToFront(*button);
  }

  form.Sysmsg[0].clearRows();
  form.Sysmsg[0].addRow(u"第3局开始，红桃7为主。");
  form.Sysmsg[1].clearRows();
  form.Sysmsg[1].addRow(u"林小燕：这把打得好！");
}

SampleTable::SampleTable(ScreenSize screen) {
  if (!runtime_.isValid()) throw std::runtime_error("no temporary folder for the client's lock");
  savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
  savedConfig_ = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", (runtime_.path() + QStringLiteral("/config")).toLocal8Bit());
  platform_.setScreenSize(screen);
  platform_.setCommandLine(kCommandLine);
  platform_.attach(core_);
  // An end is checked below; it must not quit an event loop that is not running.
  platform_.setEndHandler([](int) {});
  platform_.deliver([this] { core_.onLoad(); });
  if (core_.ended()) throw std::runtime_error("the sample client ended: " + core_.endReason());
}

SampleTable::~SampleTable() {
  if (savedRuntime_.isNull())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", savedRuntime_);
  if (savedConfig_.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", savedConfig_);
}

void SampleTable::deal() {
  platform_.deliver([this] { core_.enter([this] { DealSampleHand(ctx()); }); });
  if (core_.ended()) throw std::runtime_error("the sample client ended: " + core_.endReason());
}

}  // namespace quorral
