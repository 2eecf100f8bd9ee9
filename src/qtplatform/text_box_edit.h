#pragma once
// A text-box element on screen: a real line edit, so that keys, the clipboard and input
// methods (Chinese is typed through one) work as in any other field of the desktop. The
// window view places it and shows or hides it; the edit keeps its font, colours, text and
// caret in step with the element, and writes what the user changes back into it.
#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>

#include "base/window_model.h"

namespace quorral {

class TextBoxEdit : public QLineEdit {
 public:
  TextBoxEdit(ui::Element& element, QWidget* parent);

  const ui::Element& element() const { return element_; }

  // Applies the element: enabled, font, colours, text and caret. Changes made this way are
  // the model's own and are not reported back as the user's. The font and the border are
  // drawn at the window's display scale.
  void apply(double scale = 1.0);

  // The user changed the text (typing, pasting, an input method's commit); the element
  // already holds the new text and caret.
  std::function<void()> onEdited;
  // The keys came here by the user's doing (a click, Tab).
  std::function<void()> onFocused;

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  ui::Element& element_;
  bool applying_ = false;
  // The looks last applied: font and style sheet are rebuilt only when these change.
  struct Looks {
    double fontSize = 0;
    bool bold = false;
    ui::Rgb foreColor, backColor;
    bool transparentBack = false;
    double scale = 1.0;
    friend bool operator==(const Looks&, const Looks&) = default;
  };
  std::optional<Looks> looks_;
};

}  // namespace quorral
