// quorral-table-snapshot: pictures of the table in the middle of a hand, as the client
// draws it on screens of three sizes, for the docs and for a person to look at.
//
//   quorral-table-snapshot [--out FOLDER] [--screen WxH]... [--dpr N] [--exit-dialog]
//                          [--result-windows] [--failed-throw] [--illegal-play] [--bubbles]
//                          [--chat] [--turn-marks] [--card-record] [--key-focus]
//                          [--four-colour] [--replay]
//
// Writes FOLDER/table-WxH.png for each screen (default: 1280x1024, 1024x768 and 800x600
// into the current folder). The table is drawn as the client shows it there, at the display
// scale it chooses for that screen (a 1920x1080 screen shows it larger). With --dpr N the
// screen has N device pixels per pixel (as QT_SCALE_FACTOR=N gives it), and the pictures,
// named ...-WxH-dprN.png, hold every device pixel.
// With --exit-dialog the user has just pressed the exit button: the pictures,
// exit-dialog-WxH.png, show the exit confirmation over the table as the desktop composes it,
// at its own place and opacity. Draws on Qt's offscreen platform unless QT_QPA_PLATFORM
// says otherwise, so the pictures are the same on every machine with the same fonts.
// With --result-windows it writes score-board-WxH.png, tally-WxH.png and
// information-WxH.png instead: a few settled hands in the score board, the running tally
// and the player information of the partner, each over the table where the desktop puts it.
// With --failed-throw the user leads a throw of three spades that the server refuses:
// failed-throw-WxH.png shows the three cards on the table under the client's notice,
// failed-throw-corrected-WxH.png the four left alone there and the ace and king back in
// the hand; the hand is dealt and played by the client's own handlers. With --illegal-play
// the user leads the ace of spades with the nine of clubs in that hand: illegal-play-WxH.png
// shows the client's refusal, naming the rule, over the table. With --bubbles each
// player has just said a quick phrase: bubbles-WxH.png shows the four speech bubbles over
// the table at the peak of their fade, each cut to its shape.
// With --chat a few chat lines reach the table through the client's own chat handler:
// chat-WxH.png shows the chat history over the table, quick-phrases-WxH.png the
// quick-phrase window in its place.
// With --turn-marks: turn-mark-WxH.png shows the trick before its last play with the ring
// round the portrait of the right player, who is to play; trick-winner-WxH.png the trick
// complete, the gold ground behind the left player's ace that took it and the ring at the
// left player, who leads next.
// With --card-record a hand is played through the client's handlers to the user's turn in
// its fourth trick (singles, pairs, a failed throw, the user's buried kitty), and the record
// of the cards gone is opened by its toggle: card-record-WxH.png.
// With --key-focus the user has pressed Tab and then Right four times: keyboard-focus-WxH.png
// shows the keys on the fifth card of the hand, framed.
// With --four-colour: four-colour-deck-WxH.png, the sample table after the player chose
// the four-colour deck (the hand and the trick redrawn in it).
// With --replay a short hand is played through the client's own handlers and settled:
// replay-WxH.png shows the replay window (回放) over the table at its third trick, the
// one a failed throw opened.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "card_record.h"
#include "chat/chat_handlers.h"
#include "chat/speak_box.h"
#include "failed_throw.h"
#include "media/dialogs.h"
#include "media/picture_loader.h"
#include "media/pop_up_windows.h"
#include "media/preferences.h"
#include "media/window_conventions.h"
#include "qtplatform/picture_store.h"
#include "qtplatform/window_view.h"
#include "replay_hand.h"
#include "sample_table.h"
#include "turn_marks.h"

namespace {

bool parseScreen(const std::string& text, quorral::ScreenSize& screen) {
  int width = 0, height = 0;
  char x = 0;
  if (std::sscanf(text.c_str(), "%d%c%d", &width, &x, &height) != 3 || x != 'x' || width <= 0 ||
      height <= 0)
    return false;
  screen = {width, height};
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: quorral-table-snapshot [--out FOLDER] [--screen WxH]... [--dpr N] "
               "[--exit-dialog] [--result-windows] [--failed-throw] [--illegal-play] [--bubbles] "
               "[--chat] [--turn-marks] [--card-record] [--key-focus] [--four-colour] "
               "[--replay]\n");
  return 2;
}

// A window as it shows once its pictures are decoded: a larger table's first paints may
// stand in the plain pictures for sharp ones still decoding.
QImage grabbed(quorral::WindowView& window) {
  window.pictures().finishDecoding();
  return window.grab().toImage();
}

// The table window with an auxiliary window laid over it where the desktop puts it.
QImage withWindow(quorral::SampleTable& table, quorral::WindowView& window) {
  table.windows().sync();
  QImage picture = grabbed(table.table());
  QPainter painter(&picture);
  painter.setOpacity(window.windowOpacity());
  painter.drawImage(window.geometry().topLeft() - table.table().geometry().topLeft(),
                    grabbed(window));
  painter.end();
  return picture;
}

// A quick phrase from every player, each bubble at the peak of its fade, laid over the
// table within its outline and at its opacity, as a compositing desktop shows them.
QImage withBubbles(quorral::SampleTable& table) {
  quorral::Context& ctx = table.ctx();
  const quorral::Text phrases[4] = {u"合作愉快！", u"快点吧，我等得花儿都谢了",
                                    u"你的牌打得也太好了", u"不要走，决战到天亮"};
  table.core().enter([&] {
    for (int position = 0; position < 4; ++position) {
      quorral::CreateSpeakBox(ctx, position);
      quorral::ShowSpeakBox(ctx, position, phrases[position], 210, 8, 4, 2000);
    }
    // 26 steps of 8 bring each to its peak; the core's timers are not running here.
    for (int tick = 0; tick < 26; ++tick) {
      quorral::tmrFadeIn0_Timer(ctx);
      quorral::tmrFadeIn1_Timer(ctx);
      quorral::tmrFadeIn2_Timer(ctx);
      quorral::tmrFadeIn3_Timer(ctx);
    }
  });
  table.windows().sync();
  QImage picture = grabbed(table.table());
  QPainter painter(&picture);
  for (int position = 0; position < 4; ++position) {
    quorral::WindowView& bubble = table.windows().speakBox(position);
    const QPoint at = bubble.geometry().topLeft() - table.table().geometry().topLeft();
    painter.save();
    painter.setClipRegion(bubble.mask().translated(at));
    painter.setOpacity(bubble.windowOpacity());
    painter.drawImage(at, grabbed(bubble));
    painter.restore();
  }
  painter.end();
  return picture;
}

// The exit confirmation over the table.
QImage withExitDialog(quorral::SampleTable& table) {
  quorral::Context& ctx = table.ctx();
  ctx.session.g_bHandActive = true;  // the sample is a hand in progress
  table.core().enter([&] { quorral::ShowExitDialog(ctx); });
  return withWindow(table, table.windows().exitDialog());
}

// Seven settled hands as the settlement leaves them: the last one's lines on the board,
// a row per hand in the tally with the running totals, and the players' faces and names.
void FillSampleResults(quorral::Context& ctx) {
  using quorral::Text;
  for (int p = 0; p < 4; ++p) {
    for (quorral::ui::WindowModel* window : {static_cast<quorral::ui::WindowModel*>(&ctx.Score),
                                             static_cast<quorral::ui::WindowModel*>(&ctx.Hero)}) {
      quorral::LoadPicture(ctx, *window->find("Tou", p), ctx.MainForm.Tou[p].pictureId);
      window->find("ID", p)->text = ctx.MainForm.Nid[p].text;
    }
  }
  const std::vector<std::vector<Text>> board = {{u"底分：2", u"扣底：20", u"级数：+2", u"倍数：×2"},
                                                {u"底分：2", u"级数：-2", u"倍数：×2"},
                                                {u"底分：2", u"抓分：35", u"级数：+2", u"倍数：×2"},
                                                {u"底分：2", u"级数：-2", u"倍数：×2", u"逃跑"},
                                                {u"最终分：", u"+80金币"},
                                                {u"最终分：", u"-80金币"},
                                                {u"最终分：", u"+80金币"},
                                                {u"最终分：", u"-80金币"}};
  for (int i = 0; i < 8; ++i) ctx.Score.State[i].rows = board[static_cast<std::size_t>(i)];
  const int results[7][4] = {{40, -40, 40, -40}, {-20, 20, -20, 20},     {80, -80, 80, -80},
                             {-40, 40, -40, 40}, {120, -120, 120, -120}, {-80, 80, -80, 80},
                             {80, -80, 80, -80}};
  for (int n = 1; n <= 7; ++n) {
    ctx.Hero.Num.addRow(Text(11, u' ') + quorral::fromUtf8(std::to_string(n)));
    for (int p = 0; p < 4; ++p) {
      const int result = results[n - 1][p];
      ctx.Hero.Grade[p].addRow(quorral::fromUtf8((result > 0 ? "+" : "") + std::to_string(result)));
      ctx.media.g_curTally[static_cast<std::size_t>(p)] += result;
    }
  }
  for (int p = 0; p < 4; ++p)
    ctx.Hero.sunScore[p].text =
        quorral::fromUtf8(std::to_string(ctx.media.g_curTally[static_cast<std::size_t>(p)]));
  ctx.media.g_iHandNo = 7;
  quorral::PlayerProfile& partner = ctx.seating.profiles[2];
  partner.displayName = ctx.MainForm.Nid[2].text;
  partner.sex = 1;
  partner.location = u"广州";
  partner.score = 15280;
  partner.credit = 100;
  partner.logins = 412;
  partner.disconnections = 3;
  partner.wins = 230;
  partner.losses = 176;
}

// The score board, the tally (the tally's first showing, a row selected) and the
// information of the player across, each over the table.
std::vector<std::pair<QString, QImage>> withResultWindows(quorral::SampleTable& table) {
  quorral::Context& ctx = table.ctx();
  FillSampleResults(ctx);
  std::vector<std::pair<QString, QImage>> pictures;
  table.core().enter([&] {
    quorral::ShowEarlierHand(ctx, -1);
    quorral::CentreOverTable(ctx, ctx.Score);
  });
  pictures.emplace_back(QStringLiteral("score-board"),
                        withWindow(table, table.windows().scoreBoard()));
  table.core().enter([&] {
    quorral::HideScoreBoard(ctx);
    quorral::ToggleTally(ctx);
    for (quorral::ui::Element* list : {&ctx.Hero.Num, &ctx.Hero.Grade[0], &ctx.Hero.Grade[1],
                                       &ctx.Hero.Grade[2], &ctx.Hero.Grade[3]})
      list->selected = 4;
  });
  pictures.emplace_back(QStringLiteral("tally"), withWindow(table, table.windows().tally()));
  table.core().enter([&] {
    quorral::HideTally(ctx);
    quorral::ShowPlayerInformation(ctx, 2, ctx.table.g_fScaleX < 1.0f);
  });
  pictures.emplace_back(QStringLiteral("information"),
                        withWindow(table, table.windows().playerInformation()));
  return pictures;
}

// The user's throw on the table under the notice that it failed, and the table once the
// client has corrected it.
std::vector<std::pair<QString, QImage>> withFailedThrow(quorral::SampleTable& table) {
  std::vector<std::pair<QString, QImage>> pictures;
  quorral::LeadSampleThrow(table);
  quorral::RefuseSampleThrow(table, [&] {
    pictures.emplace_back(QStringLiteral("failed-throw"),
                          withWindow(table, table.windows().waitNotice()));
  });
  table.windows().sync();
  pictures.emplace_back(QStringLiteral("failed-throw-corrected"), grabbed(table.table()));
  return pictures;
}

// Chat lines from the server and the players, as the chat handler shows them, in the
// history over the table; then the quick phrases in the history's place.
std::vector<std::pair<QString, QImage>> withChat(quorral::SampleTable& table) {
  using quorral::Text;
  quorral::Context& ctx = table.ctx();
  // The user at seat mask 1, the others around; the names as the table shows them.
  const std::uint8_t seats[4] = {1, 2, 4, 8};
  for (int p = 0; p < 4; ++p) {
    const auto i = static_cast<std::size_t>(p);
    ctx.rules.g_Players[i].SeatMask = seats[i];
    ctx.seating.profiles[i].displayName = ctx.MainForm.Nid[p].text;
  }
  struct Line {
    std::uint8_t sender, addressed, quickPhrase;
    Text text;
  };
  const Line lines[] = {
      {0, 0, 0, u"连接服务器成功！"},
      {0, 0, 0, u"欢迎进入 quorral.example"},
      {2, 0, 0, u"林小燕说道： 大家好，今天手气怎么样？"},
      {1, 0, 0, u"alice说道： 还行，刚才那把扣底太险了"},
      {4, 1, 0, u"下一把你先出对子，我来跟"},
      {8, 0, 1, u"老周说道： 快点吧，等得花儿都谢了"},
      {2, 0, 0,
       u"林小燕说道： <b>不是粗体</b> 他妈的这牌 shit，这是一行很长很长的话，"
       u"要在历史里折成好几行才能看完"},
      {8, 0, 0, u"老周说道： 哈哈"},
  };
  table.core().enter([&] {
    for (const Line& line : lines) {
      quorral::wire::ChatLine message{};
      message.sender = line.sender;
      message.addressed = line.addressed;
      message.quickPhrase = line.quickPhrase;
      message.text = line.text;
      quorral::OnChatLine(ctx, message);
    }
    quorral::ShowChatWindow(ctx);
  });
  std::vector<std::pair<QString, QImage>> pictures;
  pictures.emplace_back(QStringLiteral("chat"), withWindow(table, table.windows().chatHistory()));
  table.core().enter([&] {
    quorral::ToggleQuickPhrases(ctx);
    // Without a phrase file beside the program, a few of the usual ones.
    if (ctx.huifu.List1.rows.empty())
      for (const Text& phrase : {Text(u"你好，很高兴见到你"), Text(u"快点吧，等得花儿都谢了"),
                                 Text(u"不要走，决战到天亮"), Text(u"你的牌打得太好了"),
                                 Text(u"再见了，我会想念大家的")})
        ctx.huifu.List1.addRow(phrase);
    ctx.huifu.List1.selected = 1;
  });
  pictures.emplace_back(QStringLiteral("quick-phrases"),
                        withWindow(table, table.windows().quickPhrases()));
  return pictures;
}

// The trick with the right player to play, then complete with its winner marked.
std::vector<std::pair<QString, QImage>> withTurnMarks(quorral::SampleTable& table) {
  std::vector<std::pair<QString, QImage>> pictures;
  quorral::ShowSampleTrickWinner(table);
  QImage winner = grabbed(table.table());
  // The turn picture is taken from a table dealt again, without the last two plays.
  table.deal();
  quorral::ShowSampleTurn(table);
  pictures.emplace_back(QStringLiteral("turn-mark"), grabbed(table.table()));
  pictures.emplace_back(QStringLiteral("trick-winner"), std::move(winner));
  return pictures;
}

// The keys taken from the chat line to the hand and moved along it, through the core's
// own key entry, as the window passes them on.
QImage withKeyFocus(quorral::SampleTable& table) {
  quorral::ClientCore& core = table.core();
  core.onTableActivated();
  core.onKey({quorral::key::kTab, 0});
  for (int i = 0; i < 4; ++i) core.onKey({quorral::key::kRight, 0});
  table.windows().sync();
  return grabbed(table.table());
}

}  // namespace

int main(int argc, char** argv) {
  QString out = QStringLiteral(".");
  std::vector<quorral::ScreenSize> screens;
  bool exitDialog = false;
  bool resultWindows = false;
  bool failedThrow = false;
  bool illegalPlay = false;
  bool bubbles = false;
  bool chat = false;
  bool turnMarks = false;
  bool cardRecord = false;
  bool keyFocus = false;
  bool fourColour = false;
  bool replay = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--screen" && i + 1 < argc) {
      quorral::ScreenSize screen;
      if (!parseScreen(argv[++i], screen)) return usage();
      screens.push_back(screen);
    } else if (arg == "--dpr" && i + 1 < argc) {
      const QByteArray ratio(argv[++i]);
      bool ok = false;
      if (ratio.toDouble(&ok) <= 0 || !ok) return usage();
      // Read by Qt when the application starts, below.
      qputenv("QT_SCALE_FACTOR", ratio);
    } else if (arg == "--exit-dialog") {
      exitDialog = true;
    } else if (arg == "--result-windows") {
      resultWindows = true;
    } else if (arg == "--failed-throw") {
      failedThrow = true;
    } else if (arg == "--illegal-play") {
      illegalPlay = true;
    } else if (arg == "--bubbles") {
      bubbles = true;
    } else if (arg == "--chat") {
      chat = true;
    } else if (arg == "--turn-marks") {
      turnMarks = true;
    } else if (arg == "--card-record") {
      cardRecord = true;
    } else if (arg == "--key-focus") {
      keyFocus = true;
    } else if (arg == "--four-colour") {
      fourColour = true;
    } else if (arg == "--replay") {
      replay = true;
    } else {
      return usage();
    }
  }
  if (screens.empty()) screens = {{1280, 1024}, {1024, 768}, {800, 600}};

  quorral::SampleApplication app(argv[0]);
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "quorral-table-snapshot: cannot make %s\n", qPrintable(out));
    return 1;
  }

  try {
    for (const quorral::ScreenSize& screen : screens) {
      quorral::SampleTable table(screen);
      std::vector<std::pair<QString, QImage>> pictures;
      // The failed throw and the illegal play deal their own hand through the client's
      // handlers.
      if (!failedThrow && !illegalPlay && !cardRecord && !replay) table.deal();
      if (cardRecord) {
        quorral::PlaySampleRecordedHand(table);
        pictures.emplace_back(QStringLiteral("card-record"), grabbed(table.table()));
      } else if (replay) {
        quorral::PlaySampleReplayHand(table);
        pictures.emplace_back(QStringLiteral("replay"),
                              withWindow(table, table.windows().replay()));
      } else if (failedThrow) {
        pictures = withFailedThrow(table);
      } else if (illegalPlay) {
        quorral::LeadSampleIllegalPlay(table);
        pictures.emplace_back(QStringLiteral("illegal-play"),
                              withWindow(table, table.windows().illegalPlayNotice()));
      } else if (chat) {
        pictures = withChat(table);
      } else if (turnMarks) {
        pictures = withTurnMarks(table);
      } else if (keyFocus) {
        pictures.emplace_back(QStringLiteral("keyboard-focus"), withKeyFocus(table));
      } else if (resultWindows) {
        pictures = withResultWindows(table);
      } else if (bubbles) {
        pictures.emplace_back(QStringLiteral("bubbles"), withBubbles(table));
      } else if (exitDialog) {
        pictures.emplace_back(QStringLiteral("exit-dialog"), withExitDialog(table));
      } else if (fourColour) {
        table.core().enter([&] { quorral::ChooseDeck(table.ctx(), true); });
        table.windows().sync();
        pictures.emplace_back(QStringLiteral("four-colour-deck"), grabbed(table.table()));
      } else {
        pictures.emplace_back(QStringLiteral("table"), grabbed(table.table()));
      }
      for (const auto& [name, picture] : pictures) {
        const double ratio = picture.devicePixelRatio();
        const QString dpr = ratio == 1.0 ? QString() : QStringLiteral("-dpr%1").arg(ratio);
        const QString path = QDir(out).filePath(QStringLiteral("%1-%2x%3%4.png")
                                                    .arg(name)
                                                    .arg(screen.width)
                                                    .arg(screen.height)
                                                    .arg(dpr));
        if (!picture.save(path)) {
          std::fprintf(stderr, "quorral-table-snapshot: cannot write %s\n", qPrintable(path));
          return 1;
        }
        std::printf("%s: window %dx%d\n", qPrintable(path), picture.width(), picture.height());
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorral-table-snapshot: %s\n", error.what());
    return 1;
  }
  return 0;
}
