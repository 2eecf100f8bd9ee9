#pragma once
// The few looks the lobby's pages share.
#include <QLabel>

namespace quorral::lobby {

// A page's heading.
QLabel* headingLabel(const QString& text);
// A line that says what went wrong, in red, wrapped; hidden while empty.
QLabel* problemLabel();
void showLine(QLabel* label, const QString& text);

}  // namespace quorral::lobby
