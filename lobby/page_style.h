#pragma once
// The few looks the lobby's pages share.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quorral::lobby {

// A page's heading.
QLabel* headingLabel(const QString& text);
// A button that reads as a link, for the ways to another page.
QPushButton* linkButton(const QString& text);
// The width of the sign-in and account forms.
inline constexpr int kFormWidth = 340;
// The box in the middle of a row. (An aligned item gets no more than its first height, and
// the box grows as its problem lines wrap.)
QHBoxLayout* centred(QWidget* box);
// A line that says what went wrong, in red, wrapped; hidden while empty.
QLabel* problemLabel();
void showLine(QLabel* label, const QString& text);

}  // namespace quorral::lobby
