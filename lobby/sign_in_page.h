#pragma once
// The page the lobby opens on: account and password, 登录, the way to open a new account,
// and the way to the advanced page. A line under the form says why signing in failed, and
// another one what is wrong with the club's store or secret.
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorral::lobby {

class SignInPage : public QWidget {
 public:
  explicit SignInPage(QWidget* parent = nullptr);

  void setAccount(const QString& name);
  // Why the last try failed; empty clears it.
  void showProblem(const QString& text);
  // What keeps the club from working (the store, the secret); empty clears it.
  void showClubProblem(const QString& text);
  // Off while the store cannot be opened.
  void setSignInEnabled(bool enabled);

  // 登录, with the password as typed; the field is emptied once the call returns.
  std::function<void(const QString& name, const QString& password)> onSignIn;
  std::function<void()> onRegister;
  std::function<void()> onAdvanced;

 private:
  QLineEdit* name_;
  QLineEdit* password_;
  QPushButton* signIn_;
  QPushButton* register_;
  QLabel* problem_;
  QLabel* clubProblem_;
};

}  // namespace quorral::lobby
