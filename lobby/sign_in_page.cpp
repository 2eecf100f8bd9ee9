/*
 * Builds the sign-in page and turns its buttons and Return keys into calls of the optional
 * onSignIn, onRegister and onAdvanced callbacks, each skipped when unset. The form sits in a
 * fixed-width box, centred, with stretch 1 above and 2 below so it rests above the middle. The
 * owner answers through showProblem, showClubProblem and setSignInEnabled.
 */
#include "sign_in_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "page_style.h"

namespace quorral::lobby {

SignInPage::SignInPage(QWidget* parent) : QWidget(parent) {
  name_ = new QLineEdit;
  password_ = new QLineEdit;
  password_->setEchoMode(QLineEdit::Password);
  signIn_ = new QPushButton(QStringLiteral("登录"));
  signIn_->setDefault(true);
  register_ = linkButton(QStringLiteral("注册新账号"));
  auto* advanced = linkButton(QStringLiteral("高级"));
  problem_ = problemLabel();
  clubProblem_ = problemLabel();

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("账号"), name_);
  form->addRow(QStringLiteral("密码"), password_);

  auto* links = new QHBoxLayout;
  links->addWidget(register_);
  links->addStretch(1);
  links->addWidget(advanced);

  auto* box = new QWidget;
  box->setFixedWidth(kFormWidth);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->addWidget(headingLabel(QStringLiteral("登录")));
  boxLayout->addSpacing(12);
  boxLayout->addLayout(form);
  boxLayout->addWidget(problem_);
  boxLayout->addWidget(signIn_);
  boxLayout->addLayout(links);
  boxLayout->addSpacing(12);
  boxLayout->addWidget(clubProblem_);

  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addLayout(centred(box));
  layout->addStretch(2);

  // Shared by the button and by Return in the password field. Return still fires while the button
  // is disabled, hence the isEnabled check. The password is cleared only after onSignIn returns,
  // so the callback reads it as typed.
  const auto signIn = [this] {
    if (!signIn_->isEnabled() || !onSignIn) return;
    onSignIn(name_->text(), password_->text());
    password_->clear();
  };
  connect(signIn_, &QPushButton::clicked, this, signIn);
  connect(password_, &QLineEdit::returnPressed, this, signIn);
  connect(name_, &QLineEdit::returnPressed, password_, [this] { password_->setFocus(); });
  connect(register_, &QPushButton::clicked, this, [this] {
    if (onRegister) onRegister();
  });
  connect(advanced, &QPushButton::clicked, this, [this] {
    if (onAdvanced) onAdvanced();
  });
}

// A known name puts the cursor in the password field; an empty one puts it back in the name field.
void SignInPage::setAccount(const QString& name) {
  name_->setText(name);
  (name.isEmpty() ? name_ : password_)->setFocus();
}

void SignInPage::showProblem(const QString& text) {
  showLine(problem_, text);
}

void SignInPage::showClubProblem(const QString& text) {
  showLine(clubProblem_, text);
}

void SignInPage::setSignInEnabled(bool enabled) {
  signIn_->setEnabled(enabled);
  register_->setEnabled(enabled);
}

}  // namespace quorral::lobby
