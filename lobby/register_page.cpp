/*
 * Builds the account-creation form and hands its three fields to onCreate when the button is
 * clicked or Return is pressed in the confirmation field. The window checks them and reports back
 * through showProblem. clear resets the form for a fresh visit.
 */
#include "register_page.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "club/account_store.h"
#include "club_desk.h"
#include "page_style.h"

namespace quorral::lobby {

RegisterPage::RegisterPage(QWidget* parent) : QWidget(parent) {
  name_ = new QLineEdit;
  name_->setPlaceholderText(QStringLiteral("英文字母、数字、_ 或 -"));
  // Caps the field at the store's name limit.
  name_->setMaxLength(static_cast<int>(club::kAccountNameMaxBytes));
  password_ = new QLineEdit;
  password_->setEchoMode(QLineEdit::Password);
  password_->setPlaceholderText(QStringLiteral("至少 %1 个字符").arg(kMinPasswordLength));
  confirmation_ = new QLineEdit;
  confirmation_->setEchoMode(QLineEdit::Password);
  auto* create = new QPushButton(QStringLiteral("注册"));
  create->setDefault(true);
  auto* back = linkButton(QStringLiteral("返回登录"));
  problem_ = problemLabel();

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("账号"), name_);
  form->addRow(QStringLiteral("密码"), password_);
  form->addRow(QStringLiteral("确认密码"), confirmation_);

  auto* box = new QWidget;
  box->setFixedWidth(kFormWidth);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->addWidget(headingLabel(QStringLiteral("注册新账号")));
  boxLayout->addSpacing(12);
  boxLayout->addLayout(form);
  boxLayout->addWidget(problem_);
  boxLayout->addWidget(create);
  boxLayout->addWidget(back, 0, Qt::AlignLeft);

  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addLayout(centred(box));
  layout->addStretch(2);

  // Both passwords are cleared after every submit, successful or not, while the name stays for a
  // retry.
  const auto submit = [this] {
    if (onCreate) onCreate(name_->text(), password_->text(), confirmation_->text());
    password_->clear();
    confirmation_->clear();
  };
  connect(create, &QPushButton::clicked, this, submit);
  connect(confirmation_, &QLineEdit::returnPressed, this, submit);
  connect(back, &QPushButton::clicked, this, [this] {
    if (onBack) onBack();
  });
}

// Called each time the page is opened from sign-in, so no earlier entry or problem carries over.
void RegisterPage::clear() {
  name_->clear();
  password_->clear();
  confirmation_->clear();
  showProblem({});
  name_->setFocus();
}

void RegisterPage::showProblem(const QString& text) {
  showLine(problem_, text);
}

}  // namespace quorral::lobby
