#pragma once
// Opening a new account: a name, the password twice, and the way back to signing in.
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

namespace quorral::lobby {

class RegisterPage : public QWidget {
 public:
  explicit RegisterPage(QWidget* parent = nullptr);

  // Empties the fields, for a fresh start on the page.
  void clear();
  // Why the account was not opened; empty clears it.
  void showProblem(const QString& text);

  // 注册, with the passwords as typed; both fields are emptied once the call returns.
  std::function<void(const QString& name, const QString& password, const QString& confirmation)>
      onCreate;
  std::function<void()> onBack;

 private:
  QLineEdit* name_;
  QLineEdit* password_;
  QLineEdit* confirmation_;
  QLabel* problem_;
};

}  // namespace quorral::lobby
