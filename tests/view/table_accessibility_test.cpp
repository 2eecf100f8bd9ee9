// What a screen reader finds at the table: the sample hand at the user's turn walked through
// Qt's accessibility tree, as AT-SPI hands it to Orca. The window's painted buttons, the
// hand's cards with their selection, the turn clock and the system lines are children of
// the window with names, roles and states; what is hidden is not there, what is disabled
// says so; and a change of the model is reported. The lines heard are printed.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <iostream>
#include <string>
#include <vector>

#include "qtplatform/accessible_elements.h"
#include "qtplatform/client_windows.h"
#include "sample_table.h"

namespace quorral {
namespace {

std::string RoleName(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Window: return "window";
    case QAccessible::PushButton: return "push button";
    case QAccessible::List: return "list";
    case QAccessible::ListItem: return "list item";
    case QAccessible::StaticText: return "static text";
    case QAccessible::EditableText: return "text";
    default: return "role " + std::to_string(role);
  }
}

// One node of the tree as a screen reader would present it.
struct Heard {
  QAccessible::Role role;
  std::string name;
  QAccessible::State state;
  QAccessibleInterface* node;
  int depth;
  std::string line() const {
    std::string out = std::string(static_cast<std::size_t>(depth) * 2, ' ') + RoleName(role);
    if (!name.empty()) out += " \"" + name + "\"";
    if (state.disabled) out += " [disabled]";
    if (state.selected) out += " [selected]";
    if (state.focusable) out += " [focusable]";
    return out;
  }
};

void Walk(QAccessibleInterface* node, int depth, std::vector<Heard>& out) {
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    ASSERT_NE(child, nullptr) << "child " << i << " of "
                              << node->text(QAccessible::Name).toStdString();
    ASSERT_TRUE(child->isValid());
    EXPECT_EQ(child->parent(), node) << child->text(QAccessible::Name).toStdString();
    EXPECT_EQ(node->indexOfChild(child), i);
    out.push_back({child->role(), child->text(QAccessible::Name).toStdString(), child->state(),
                   child, depth});
    Walk(child, depth + 1, out);
  }
}

// The events the table reports while a screen reader listens.
std::vector<std::pair<QAccessible::Event, std::string>>& Reported() {
  static std::vector<std::pair<QAccessible::Event, std::string>> reported;
  return reported;
}

void Record(QAccessibleEvent& event) {
  QAccessibleInterface* target = event.accessibleInterface();
  Reported().emplace_back(event.type(),
                          target != nullptr ? target->text(QAccessible::Name).toStdString() : "");
}

class TableAccessibilityTest : public ::testing::Test {
 protected:
  TableAccessibilityTest() {
    client.deal();
    // The user's turn: the play clock runs.
    client.ctx().session.playClockRunning = true;
    client.windows().sync();
  }

  // The whole tree under the table window, printed as a screen reader would meet it.
  std::vector<Heard> Tree(bool print = false) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&client.table());
    std::vector<Heard> heard;
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return heard;
    Walk(window, 1, heard);
    if (print) {
      std::cout << "window \"" << window->text(QAccessible::Name).toStdString() << "\"\n";
      for (const Heard& h : heard) std::cout << h.line() << "\n";
    }
    return heard;
  }
  static const Heard* Find(const std::vector<Heard>& tree, QAccessible::Role role,
                           const std::string& name) {
    for (const Heard& h : tree)
      if (h.role == role && h.name == name) return &h;
    return nullptr;
  }
  static std::vector<std::string> Names(const std::vector<Heard>& tree, QAccessible::Role role) {
    std::vector<std::string> names;
    for (const Heard& h : tree)
      if (h.role == role) names.push_back(h.name);
    return names;
  }
  MainFormModel& form() { return client.ctx().MainForm; }

  SampleTable client{{1280, 1024}};
};

TEST_F(TableAccessibilityTest, AtTheUsersTurnTheReaderHearsClockButtonsHandAndLastLine) {
  const std::vector<Heard> tree = Tree(true);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&client.table());
  EXPECT_EQ(window->role(), QAccessible::Window);

  // The clock, as the step it counts down.
  const Heard* clock = Find(tree, QAccessible::StaticText, "出牌 15秒");
  ASSERT_NE(clock, nullptr);
  EXPECT_FALSE(clock->state.focusable);

  // The play buttons, usable, with the press a screen reader offers.
  for (const char* name : {"提示", "出牌", "上一轮", "恢复"}) {
    const Heard* button = Find(tree, QAccessible::PushButton, name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_FALSE(button->state.disabled) << name;
    QAccessibleActionInterface* actions = button->node->actionInterface();
    ASSERT_NE(actions, nullptr) << name;
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  }
  // The table buttons too; the pass button is hidden at a play turn and is not there.
  for (const char* name : {"发送", "聊天", "设置", "退出"})
    EXPECT_NE(Find(tree, QAccessible::PushButton, name), nullptr) << name;
  EXPECT_EQ(Find(tree, QAccessible::PushButton, "不叫"), nullptr);

  // The hand: one list of the twelve cards in hand order, the raised one selected.
  const Heard* hand = Find(tree, QAccessible::List, "手牌");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->node->childCount(), 12);
  EXPECT_EQ(Names(tree, QAccessible::ListItem),
            (std::vector<std::string>{"大王", "红桃7", "红桃Q", "红桃2", "黑桃A", "黑桃10", "黑桃4",
                                      "梅花J", "梅花9, 已选中", "梅花5", "方块K", "方块3"}));
  int selected = 0;
  for (const Heard& h : tree) {
    if (h.role != QAccessible::ListItem) continue;
    EXPECT_EQ(h.node->parent(), hand->node);
    EXPECT_TRUE(h.state.selectable);
    EXPECT_TRUE(h.state.focusable);
    if (h.state.selected) {
      ++selected;
      EXPECT_EQ(h.name, "梅花9, 已选中");
    }
  }
  EXPECT_EQ(selected, 1);

  // The last system line, the trick on the table, the seats; the chat line is the edit Qt
  // exposes itself.
  EXPECT_NE(Find(tree, QAccessible::StaticText, "林小燕：这把打得好！"), nullptr);
  EXPECT_NE(Find(tree, QAccessible::StaticText, "林小燕 梅花A"), nullptr);
  EXPECT_NE(Find(tree, QAccessible::StaticText, "自己 梅花K"), nullptr);
  EXPECT_NE(Find(tree, QAccessible::StaticText, "右家 老周 金币：900 新手"), nullptr);
  EXPECT_EQ(Names(tree, QAccessible::EditableText).size(), 1u);

  // Every painted child lies inside the window on the screen.
  const QRect screen = window->rect();
  for (const Heard& h : tree) EXPECT_TRUE(screen.contains(h.node->rect())) << h.line();
}

TEST_F(TableAccessibilityTest, HiddenIsAbsentDisabledIsNotUsableAndAnEmptyHandHasNoList) {
  form().Operation[0].enabled = false;  // the play button in view, doing nothing
  form().Operation[1].visible = false;  // the hint button gone
  client.windows().sync();
  std::vector<Heard> tree = Tree();
  const Heard* play = Find(tree, QAccessible::PushButton, "出牌, 不可用");
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->state.disabled);
  EXPECT_FALSE(play->state.focusable);
  EXPECT_TRUE(play->node->actionInterface()->actionNames().isEmpty());
  EXPECT_EQ(Find(tree, QAccessible::PushButton, "出牌"), nullptr);
  for (const Heard& h : tree) EXPECT_EQ(h.name.find("提示"), std::string::npos) << h.line();

  client.ctx().rules.g_Players[0].CardCount = 0;
  client.windows().sync();
  tree = Tree();
  EXPECT_EQ(Find(tree, QAccessible::List, "手牌"), nullptr);
  EXPECT_TRUE(Names(tree, QAccessible::ListItem).empty());

  // A hidden table says nothing of what lies on it.
  form().Pic1.visible = false;
  client.windows().sync();
  tree = Tree();
  EXPECT_EQ(Find(tree, QAccessible::StaticText, "出牌 15秒"), nullptr);
}

TEST_F(TableAccessibilityTest, ChangesAreReportedAndACardIsToggledThroughTheCore) {
  // Qt's offscreen platform has no accessibility bridge: the test listens itself.
  client.windows().tableAccessible().setListener(Record);
  client.windows().sync();  // the first sync with a listener reads the table afresh
  Reported().clear();

  // A second of the clock, a system line, the hint button going.
  form().Number.text = u"14";
  form().Sysmsg[0].clearRows();
  form().Sysmsg[0].addRow(u"林小燕：这把打得好！");
  form().Sysmsg[1].clearRows();
  form().Sysmsg[1].addRow(u"老周说道： 快点");
  form().Operation[1].visible = false;
  client.windows().sync();
  const auto has = [](QAccessible::Event type, const std::string& name) {
    for (const auto& [t, n] : Reported())
      if (t == type && n == name) return true;
    return false;
  };
  EXPECT_TRUE(has(QAccessible::NameChanged, "出牌 14秒"));
  EXPECT_TRUE(has(QAccessible::NameChanged, "老周说道： 快点"));
  EXPECT_TRUE(has(QAccessible::ObjectHide, ""));  // hidden: it has no name left to say
  Reported().clear();

  // The reader's toggle on an unselected card is the user's click: the core raises it.
  std::vector<Heard> tree = Tree();
  const Heard* card = Find(tree, QAccessible::ListItem, "梅花5");
  ASSERT_NE(card, nullptr);
  card->node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  client.windows().sync();
  EXPECT_TRUE(has(QAccessible::NameChanged, "梅花5, 已选中"));
  EXPECT_TRUE(has(QAccessible::StateChanged, "梅花5, 已选中"));
  EXPECT_TRUE(card->node->state().selected);
  for (const auto& [type, name] : Reported())
    std::cout << "reported " << (type == QAccessible::NameChanged ? "name change" : "state change")
              << " \"" << name << "\"\n";
}

TEST_F(TableAccessibilityTest, TheCardTheKeysActOnIsHeardAsFocused) {
  // The user has pressed Tab and moved to the fourth card.
  client.ctx().table.keyRow = KeyRow::Hand;
  client.ctx().table.handKeyFocus = 3;
  client.windows().sync();
  const std::vector<Heard> tree = Tree();
  std::vector<std::string> focused;
  for (const Heard& h : tree)
    if (h.role == QAccessible::ListItem && h.state.focused) focused.push_back(h.name);
  EXPECT_EQ(focused, std::vector<std::string>{"红桃2, 当前"});

  // Back in the chat line: no card has the focus.
  client.ctx().table.keyRow = KeyRow::ChatLine;
  client.windows().sync();
  for (const Heard& h : Tree())
    if (h.role == QAccessible::ListItem) EXPECT_FALSE(h.state.focused) << h.name;
}

}  // namespace
}  // namespace quorral
