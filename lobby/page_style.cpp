/*
 * Builders for the widgets the pages share. Each returns a new, unparented widget or layout for
 * the caller to place, and showLine pairs with problemLabel to show or hide a message.
 */
#include "page_style.h"

namespace quorral::lobby {

QLabel* headingLabel(const QString& text) {
  auto* label = new QLabel(text);
  QFont font = label->font();
  // Scales the inherited size; for example, a 10 pt font becomes 16 pt.
  font.setPointSizeF(font.pointSizeF() * 1.6);
  font.setBold(true);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QPushButton* linkButton(const QString& text) {
  auto* button = new QPushButton(text);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: #1a5fb4; border: none; padding: 2px; }"
                     "QPushButton:hover { text-decoration: underline; }"
                     "QPushButton:disabled { color: #888888; }"));
  return button;
}

QHBoxLayout* centred(QWidget* box) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(box);
  row->addStretch(1);
  return row;
}

QLabel* problemLabel() {
  auto* label = new QLabel;
  // Texts from the store and the system are shown as they are, never as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: #b00020;"));
  label->hide();
  return label;
}

void showLine(QLabel* label, const QString& text) {
  label->setText(text);
  // Empty text hides the label, so passing an empty string is how a page clears its problem.
  label->setVisible(!text.isEmpty());
}

}  // namespace quorral::lobby
