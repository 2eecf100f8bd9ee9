#include "qtplatform/window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTextOption>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "qtplatform/page_view.h"
#include "qtplatform/picture_store.h"
#include "qtplatform/table_font.h"
#include "qtplatform/text_box_edit.h"

namespace quorral {

namespace {

// The layout is in pixels of a 96-dpi screen, so point sizes are turned into pixels at
// that density whatever the screen reports: the texts keep fitting their elements.
int pixelsOfPoints(double points) {
  return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

QColor toQColor(const ui::Rgb& rgb) {
  return QColor(rgb.r, rgb.g, rgb.b);
}
QString toQString(const Text& text) {
  return QString::fromStdU16String(text);
}

// Rounds the edges, not the sizes, so that elements placed edge to edge at fractional
// positions neither overlap nor leave a gap.
QRect pixelRect(const QRectF& r) {
  const int left = static_cast<int>(std::lround(r.left()));
  const int top = static_cast<int>(std::lround(r.top()));
  const int right = static_cast<int>(std::lround(r.right()));
  const int bottom = static_cast<int>(std::lround(r.bottom()));
  return QRect(left, top, right - left, bottom - top);
}

QRectF scaled(const QRectF& r, double scale) {
  return QRectF(r.left() * scale, r.top() * scale, r.width() * scale, r.height() * scale);
}

// A region of the model's pixels at a display scale, each rectangle widened to the screen
// pixels it touches so that rows of an outline meet without gaps.
QRegion scaledRegion(const QRegion& region, double scale) {
  if (scale == 1.0) return region;
  QRegion out;
  for (const QRect& r : region) {
    const int left = static_cast<int>(std::floor(r.left() * scale));
    const int top = static_cast<int>(std::floor(r.top() * scale));
    const int right = static_cast<int>(std::ceil((r.left() + r.width()) * scale));
    const int bottom = static_cast<int>(std::ceil((r.top() + r.height()) * scale));
    out += QRect(left, top, right - left, bottom - top);
  }
  return out;
}

int buttonNumber(Qt::MouseButtons buttons) {
  int number = 0;
  if (buttons & Qt::LeftButton) number |= 1;
  if (buttons & Qt::RightButton) number |= 2;
  if (buttons & Qt::MiddleButton) number |= 4;
  return number;
}

// A cheap digest of everything that is drawn, so a sync that changed nothing paints
// nothing: the core syncs before each slice of every wait.
class Digest {
 public:
  template <typename T>
  void add(const T& value) {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
    bytes(&value, sizeof value);
  }
  void add(const Text& text) {
    add(text.size());
    bytes(text.data(), text.size() * sizeof(char16_t));
  }
  void add(const ui::Rgb& rgb) {
    add(rgb.r);
    add(rgb.g);
    add(rgb.b);
  }
  std::size_t value() const { return hash_; }

 private:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 1099511628211ULL;
    }
  }
  std::size_t hash_ = 14695981039346656037ULL;
};

std::size_t drawnDigest(const ui::WindowModel& model, double scale) {
  Digest d;
  d.add(scale);
  d.add(model.width);
  d.add(model.height);
  d.add(model.background);
  d.add(model.skinPictureId);
  d.add(model.skin.size());
  for (const ui::SkinPiece& piece : model.skin) {
    for (double v : {piece.left, piece.top, piece.width, piece.height, piece.sourceLeft,
                     piece.sourceTop, piece.sourceWidth, piece.sourceHeight})
      d.add(v);
  }
  // The element with the keys wears a frame (drawKeyFocus).
  d.add(reinterpret_cast<std::uintptr_t>(model.focus));
  for (const ui::Element& e : model.elements()) {
    d.add(e.visible);
    if (!e.visible) continue;
    d.add(e.kind);
    d.add(e.onWindow);
    d.add(e.left);
    d.add(e.top);
    d.add(e.width);
    d.add(e.height);
    d.add(e.z);
    d.add(e.pictureId);
    d.add(e.stretch);
    // A text box's text and caret are its edit's to show: typing repaints nothing here.
    if (e.kind != ui::ElementKind::TextBox) d.add(e.text);
    d.add(e.fontSize);
    d.add(e.bold);
    d.add(e.foreColor);
    d.add(e.backColor);
    d.add(e.transparentBack);
    d.add(e.rows.size());
    for (const Text& row : e.rows) d.add(row);
    d.add(e.selected);
    d.add(e.topRow);
  }
  return d.value();
}

std::size_t shapeDigest(const ui::WindowModel& model, double scale) {
  Digest d;
  d.add(scale);
  d.add(model.shapePicture);
  d.add(model.shape.size());
  for (const auto& r : model.shape) {
    d.add(r.left);
    d.add(r.top);
    d.add(r.width);
    d.add(r.height);
  }
  return d.value();
}

// The pixels of a picture that differ from its top-left one, row by row: the outline of
// a shape drawn on a plain or see-through ground.
QRegion outlineOf(const QImage& picture) {
  QRegion region;
  if (picture.isNull()) return region;
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = image.pixel(0, 0);
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width;) {
      while (x < width && row[x] == key) ++x;
      const int start = x;
      while (x < width && row[x] != key) ++x;
      if (x > start) region += QRect(start, y, x - start, 1);
    }
  }
  return region;
}

// Draws a picture into an element's rectangle: stretched to it, or at its own size from
// the element's top-left corner (the element's clip cuts off what does not fit).
void drawPicture(QPainter& painter, const QRect& r, const QImage& image, bool stretch) {
  if (image.isNull()) return;
  // A sharp form is twice as many pixels for the same size: the size is what counts.
  if (stretch && image.deviceIndependentSize().toSize() != r.size()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(r), image);
  } else {
    painter.drawImage(r.topLeft(), image);
  }
}

// How a list box lays out its rows. A one-line box lower than a line of its font (the
// message lines of the reduced table) takes its own height as the row's. The list scrolls
// no further than to show its last page whole, as a list control does whatever top row it
// is given, so a top row beyond that shows the last page.
struct ListLayout {
  bool low = false;
  int rowHeight = 1;
  int top = 0;      // the first row shown
  int lastTop = 0;  // the furthest the list scrolls
};

ListLayout listLayout(const ui::Element& e, const QRect& r, const QFontMetrics& metrics) {
  ListLayout layout;
  layout.low = r.height() < metrics.height();
  layout.rowHeight = std::max(1, layout.low ? r.height() : metrics.height());
  const int rows = static_cast<int>(e.rows.size());
  const int shown = std::max(1, r.height() / layout.rowHeight);
  layout.lastTop = std::max(0, rows - shown);
  layout.top = std::clamp(e.topRow, 0, layout.lastTop);
  return layout;
}

// How soon a window painted while sharp forms were still decoding looks again.
constexpr int kSharpPollMs = 15;

// A notch of the wheel scrolls a list by this many rows.
constexpr int kWheelRows = 3;
constexpr int kWheelNotch = 120;  // eighths of a degree

}  // namespace

QFont cjkFont(double pointSize, bool bold, double scale) {
  QFont font;
  // The table's own cut of WenQuanYi Micro Hei first; what it lacks comes from the full font.
  QStringList families{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                       QStringLiteral("Droid Sans Fallback"), QStringLiteral("sans-serif")};
  if (!TableFontFamily().isEmpty()) families.prepend(TableFontFamily());
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelsOfPoints(pointSize) * scale))));
  font.setBold(bold);
  return font;
}

WindowView::WindowView(ui::WindowModel& model, PictureStore& pictures, Role role, QWidget* parent)
    // The frame is the model's to draw: the window manager adds none.
    : QWidget(parent, (role == Role::Table ? Qt::Window : Qt::Tool) | Qt::FramelessWindowHint),
      model_(model),
      pictures_(pictures),
      table_(model.find("Pic1", 0)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Every move reaches the core: the caption buttons light up under the mouse.
  setMouseTracking(true);
  // The window itself takes no keys (the core handles none): a click on the table leaves
  // them with the text box that has them, and activating the window hands them to it.
  setFocusPolicy(Qt::NoFocus);
  // Set before the first sync, which shows a window whose model is visible.
  if (role == Role::Bubble) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setWindowFlag(Qt::WindowTransparentForInput);
  }
  sync();
  // The lobby looks for the table by its title from the moment the client runs, before
  // the window is ever shown. The other windows are made on the display when first shown:
  // most of them never are, and each costs the X server a window.
  if (role == Role::Table) winId();
}

WindowView::~WindowView() {
  // The page views are children: they go with this widget, and report nothing meanwhile.
  for (auto& [element, page] : pages_) page->onFinished = nullptr;
  for (auto& [element, edit] : textBoxes_) {
    edit->onEdited = nullptr;
    edit->onFocused = nullptr;
  }
}

PageView* WindowView::pageView(const ui::Element& element) const {
  const auto it = pages_.find(&element);
  return it == pages_.end() ? nullptr : it->second;
}

QLineEdit* WindowView::textBox(const ui::Element& element) const {
  const auto it = textBoxes_.find(&element);
  return it == textBoxes_.end() ? nullptr : it->second;
}

QWidget* WindowView::childFor(const ui::Element& element) const {
  if (PageView* page = pageView(element)) return page;
  return textBox(element);
}

void WindowView::later(std::function<void()> WindowView::*hook) {
  QMetaObject::invokeMethod(
      this,
      [this, hook] {
        if (this->*hook) (this->*hook)();
      },
      Qt::QueuedConnection);
}

const ui::Element* WindowView::tableArea() const {
  return table_;
}

QRectF WindowView::windowRect(const ui::Element& element) const {
  QRectF r(element.left, element.top, element.width, element.height);
  const ui::Element* table = tableArea();
  if (!element.onWindow && table != nullptr) r.translate(table->left, table->top);
  return r;
}

QRectF WindowView::widgetRect(const ui::Element& element) const {
  return scaled(windowRect(element), scale());
}

double WindowView::scale() const {
  // An auxiliary window is drawn at the scale of the table it belongs to.
  if (const auto* owner = dynamic_cast<const WindowView*>(parentWidget())) return owner->scale();
  const double s = model_.displayScale;
  return s > 0 && std::isfinite(s) ? s : 1.0;
}

double WindowView::deviceScale() const {
  return scale() * devicePixelRatioF();
}

QImage WindowView::picture(int id) const {
  const double device = deviceScale();
  // The first frame of a large window does not wait for the sharp forms: the picture
  // itself stands in until its form is decoded, and the window is painted again then.
  if (device > 1.0 && pictures_.sharpPending(id)) {
    sharpPending_ = true;
    return pictures_.image(id);
  }
  return pictures_.image(id, device);
}

void WindowView::syncState() {
  // Qt reads "[*]" in a title as a marker; doubled, it stands for itself. The lobby finds
  // this window by the caption, character for character.
  if (!applied_.valid || model_.caption != applied_.caption) {
    applied_.caption = model_.caption;
    QString title = toQString(model_.caption);
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title);
  }
  // A window about to be shown: its large pictures decode on another core while the
  // window is mapped, instead of in its first paint.
  if (model_.visible && !applied_.visible) decodePicturesAhead();
  applyWindowState();
  applyRequests();
}

void WindowView::sync() {
  syncState();
  syncContents();
}

void WindowView::syncWhileShown() {
  syncState();
  if (applied_.visible) syncContents();
}

void WindowView::syncContents() {
  syncPages();
  syncTextBoxes();
  // Where the children go depends only on what the digest covers.
  const std::size_t digest = drawnDigest(model_, scale());
  if (digest != drawn_) {
    drawn_ = digest;
    update();
    layoutChildren();
  } else if (childrenAdded_) {
    layoutChildren();
  }
  syncFocus();
}

void WindowView::applyRequests() {
  if (!applied_.valid || model_.cursor != applied_.cursor) {
    applied_.cursor = model_.cursor;
    switch (model_.cursor) {
      case ui::Cursor::Default: unsetCursor(); break;
      case ui::Cursor::Arrow: setCursor(Qt::ArrowCursor); break;
      case ui::Cursor::SizeAll: setCursor(Qt::SizeAllCursor); break;
    }
  }
  if (model_.moveRequested) {
    model_.moveRequested = false;
    // The window manager moves the window with the mouse from here until the button
    // goes up; that release is the window manager's, so nothing stays captured here.
    QWindow* window = windowHandle();
    if (window != nullptr && isVisible() && window->startSystemMove()) capture_ = {};
  }
  if (model_.raiseRequested) {
    model_.raiseRequested = false;
    if (isVisible() && !isMinimized()) {
      raise();
      activateWindow();
    }
  }
}

// Each web-view element gets a page view over its rectangle, created the first time the
// element is shown or given an address; it loads every new address the model names.
void WindowView::syncPages() {
  for (const ui::Element& e : model_.elements()) {
    if (e.kind != ui::ElementKind::WebView) continue;
    auto it = pages_.find(&e);
    if (it == pages_.end()) {
      if (e.address.empty() && !e.visible) continue;
      auto* page = new PageView(this);
      page->hide();
      if (scale() != 1.0) {
        QFont font = page->font();
        font.setPointSizeF(font.pointSizeF() * scale());
        page->setFont(font);
      }
      page->onFinished = [this, &e](bool ok) {
        if (onPageLoaded) onPageLoaded(e, ok);
      };
      it = pages_.emplace(&e, page).first;
      childrenAdded_ = true;
    }
    PageView& page = *it->second;
    const QString address = QString::fromStdString(e.address);
    if (!address.isEmpty() && address != page.address()) page.load(address);
    const QRect r = pixelRect(widgetRect(e));
    if (page.geometry() != r) page.setGeometry(r);
    if (page.isVisibleTo(this) != e.visible) page.setVisible(e.visible);
  }
}

// Each text-box element gets a line edit, created the first time the element is shown;
// layoutChildren() places it and shows or hides it.
void WindowView::syncTextBoxes() {
  for (ui::Element& e : model_.elements()) {
    if (e.kind != ui::ElementKind::TextBox) continue;
    auto it = textBoxes_.find(&e);
    if (it == textBoxes_.end()) {
      if (!e.visible) continue;
      auto* edit = new TextBoxEdit(e, this);
      edit->hide();
      edit->onEdited = [this, &e] {
        if (onTextChanged) onTextChanged(e);
      };
      // The model follows the user, so that it names the box that really has the keys.
      edit->onFocused = [this, &e] {
        model_.focus = &e;
        keyFocus_ = &e;
      };
      it = textBoxes_.emplace(&e, edit).first;
      childrenAdded_ = true;
    }
    it->second->apply(scale());
  }
}

// The model's key focus goes to the edit of the text box it names, once that exists; a
// box named before it was ever shown takes the keys when it is.
void WindowView::syncFocus() {
  if (model_.focus != keyFocus_) {
    keyFocus_ = model_.focus;
    focusPending_ = keyFocus_ != nullptr && keyFocus_->kind == ui::ElementKind::TextBox;
    // The keys on a card or a button, or on nothing: no box may keep them, so that they
    // reach the window itself and from there the table (TableKeys).
    if (!focusPending_) {
      for (const auto& box : textBoxes_)
        if (box.second->hasFocus()) box.second->clearFocus();
    }
  }
  if (!focusPending_) return;
  const auto it = textBoxes_.find(keyFocus_);
  if (it == textBoxes_.end()) return;
  focusPending_ = false;
  it->second->setFocus(Qt::OtherFocusReason);
}

bool WindowView::isPainted(const ui::Element& e) const {
  const ui::Element* table = tableArea();
  return e.visible && (table == nullptr || e.onWindow || table->visible);
}

std::pair<int, int> WindowView::paintKey(const ui::Element& e) const {
  const ui::Element* table = tableArea();
  if (table == nullptr || e.onWindow) return {e.z, std::numeric_limits<int>::min()};
  return {table->z, e.z};
}

void WindowView::decodePicturesAhead() {
  const double device = deviceScale();
  for (const int id : {model_.background, model_.skinPictureId})
    if (id != 0) pictures_.decodeAhead(id, device);
  for (const ui::Element& e : model_.elements())
    if (e.kind == ui::ElementKind::Picture && e.pictureId != 0 && isPainted(e))
      pictures_.decodeAhead(e.pictureId, device);
}

std::vector<int> WindowView::pictureIds() const {
  std::vector<int> ids{model_.background, model_.skinPictureId, model_.shapePicture};
  for (const ui::Element& e : model_.elements())
    if (e.kind == ui::ElementKind::Picture) ids.push_back(e.pictureId);
  std::erase(ids, 0);
  return ids;
}

void WindowView::releasePictures() {
  std::vector<int> shown;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const auto* view = dynamic_cast<const WindowView*>(window);
    if (view == nullptr || view == this || !view->isVisible() || &view->pictures_ != &pictures_)
      continue;
    const std::vector<int> ids = view->pictureIds();
    shown.insert(shown.end(), ids.begin(), ids.end());
  }
  for (const int id : pictureIds())
    if (std::find(shown.begin(), shown.end(), id) == shown.end()) pictures_.release(id);
}

std::vector<const ui::Element*> WindowView::paintOrder() const {
  std::vector<const ui::Element*> order;
  for (const ui::Element& e : model_.elements())
    if (isPainted(e)) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [this](const ui::Element* a, const ui::Element* b) {
    return paintKey(*a) < paintKey(*b);
  });
  return order;
}

// A child widget always lies above everything the window paints itself. So the children
// are stacked among themselves in the elements' order, and a text box's edit is cut away
// (a mask) wherever a painted element lies above it, by that element's whole rectangle:
// the element shows there and takes the mouse, as the hit test says. Table elements are
// also cut off at the table area's edges, as they are painted.
void WindowView::layoutChildren() {
  childrenAdded_ = false;
  std::vector<std::pair<std::pair<int, int>, QWidget*>> children;
  for (const auto& [element, page] : pages_) children.emplace_back(paintKey(*element), page);
  for (const auto& [element, edit] : textBoxes_) children.emplace_back(paintKey(*element), edit);
  std::sort(children.begin(), children.end());
  std::vector<QWidget*> stack;
  for (const auto& [key, child] : children) stack.push_back(child);
  if (stack != stacked_) {
    for (QWidget* child : stack) child->raise();
    stacked_ = std::move(stack);
  }

  const ui::Element* table = tableArea();
  for (auto& [element, edit] : textBoxes_) {
    const QRect r = pixelRect(widgetRect(*element));
    QRegion shown;
    if (isPainted(*element)) {
      shown = QRegion(r);
      if (table != nullptr && !element->onWindow) shown &= pixelRect(widgetRect(*table));
      const std::pair<int, int> key = paintKey(*element);
      for (const ui::Element& above : model_.elements()) {
        if (!isPainted(above) || paintKey(above) <= key) continue;
        if (above.kind == ui::ElementKind::TextBox || above.kind == ui::ElementKind::WebView)
          if (childFor(above) != nullptr) continue;  // a sibling, stacked above or below
        const QRect cover = pixelRect(widgetRect(above));
        if (cover.intersects(r)) shown -= cover;
      }
    }
    if (edit->geometry() != r) edit->setGeometry(r);
    // An empty mask means no mask at all: a box with nothing left to show is hidden.
    const bool visible = !shown.isEmpty();
    if (visible) {
      const QRegion mask = shown == QRegion(r) ? QRegion() : shown.translated(-r.topLeft());
      if (edit->mask() != mask) {
        if (mask.isEmpty())
          edit->clearMask();
        else
          edit->setMask(mask);
      }
    }
    if (edit->isVisibleTo(this) != visible) edit->setVisible(visible);
  }
}

void WindowView::applyWindowState() {
  const bool first = !applied_.valid;
  applied_.valid = true;

  const double s = scale();
  const QRect geometry(static_cast<int>(std::lround(model_.left * s)),
                       static_cast<int>(std::lround(model_.top * s)),
                       static_cast<int>(std::lround(model_.width * s)),
                       static_cast<int>(std::lround(model_.height * s)));
  if (first || geometry != applied_.geometry) {
    applied_.geometry = geometry;
    setGeometry(geometry);
  }

  const int opacity = std::clamp(model_.opacity, 0, 255);
  if (first || opacity != applied_.opacity) {
    applied_.opacity = opacity;
    setWindowOpacity(opacity / 255.0);
  }

  const std::size_t shape = shapeDigest(model_, s);
  if (first || shape != applied_.shape) {
    applied_.shape = shape;
    if (model_.shape.empty() && model_.shapePicture == 0) {
      clearMask();
    } else {
      QRegion region;
      for (const auto& r : model_.shape)
        region += pixelRect(QRectF(r.left, r.top, r.width, r.height));
      if (model_.shapePicture != 0) region += outlineOf(pictures_.image(model_.shapePicture));
      setMask(scaledRegion(region, s));
    }
  }

  // Changing the window flags hides the window; it is shown again below.
  bool reshow = false;
  if (first || model_.topMost != applied_.topMost) {
    applied_.topMost = model_.topMost;
    if (model_.topMost != windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
      setWindowFlag(Qt::WindowStaysOnTopHint, model_.topMost);
      reshow = applied_.visible;
    }
  }

  if (model_.visible) {
    if (!applied_.visible || reshow) {
      if (model_.minimised)
        showMinimized();
      else
        show();
    } else if (model_.minimised != applied_.minimised) {
      if (model_.minimised) {
        showMinimized();
      } else {
        showNormal();
        raise();
        activateWindow();
      }
    }
  } else if (applied_.visible) {
    hide();
    releasePictures();
  }
  applied_.visible = model_.visible;
  applied_.minimised = model_.minimised;
}

void WindowView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    // The user or the window manager may minimise or restore the window too; the model
    // follows, so that the core reads the state the window really has.
    const bool wasMinimised =
        static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized);
    model_.minimised = isMinimized();
    applied_.minimised = model_.minimised;
    if (wasMinimised != model_.minimised) later(&WindowView::onStateChanged);
  } else if (event->type() == QEvent::ActivationChange) {
    later(isActiveWindow() ? &WindowView::onActivated : &WindowView::onDeactivated);
  }
  QWidget::changeEvent(event);
}

void WindowView::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (!isWindow() || !applied_.valid || !isVisible() || isMinimized()) return;
  const QPoint at = geometry().topLeft();
  if (at == applied_.geometry.topLeft()) return;
  // Dragged by the user or placed by the window manager: the model follows, in its own
  // pixels, so that the windows centred over the table find it where it is.
  model_.left = at.x() / scale();
  model_.top = at.y() / scale();
  applied_.geometry.moveTopLeft(at);
}

// --- painting

void WindowView::paintEvent(QPaintEvent* event) {
  // Each element is drawn within its own rectangle: one that misses the area to paint
  // (a blink of the text box's caret) leaves it as it is.
  const double s = scale();
  // The model is painted in its own pixels through the display scale: the area to paint
  // is taken back to them, widened to whole pixels.
  const QRect dirty = s == 1.0 ? event->rect()
                               : QRectF(event->rect().left() / s, event->rect().top() / s,
                                        event->rect().width() / s, event->rect().height() / s)
                                     .toAlignedRect()
                                     .adjusted(-1, -1, 1, 1);
  {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(22, 30, 26));
    if (s != 1.0) {
      painter.scale(s, s);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    drawSkin(painter);
    // The window's own picture, at its own size from the corner, as a form shows it.
    if (model_.background != 0)
      drawPicture(painter, pixelRect(QRectF(0, 0, model_.width, model_.height)),
                  picture(model_.background), false);
    const ui::Element* table = tableArea();
    QRect tableClip;
    for (const ui::Element* e : paintOrder()) {
      if (e == table) {
        tableClip = pixelRect(windowRect(*e));
        if (tableClip.intersects(dirty)) drawTableArea(painter, *e);
      } else if (!pixelRect(windowRect(*e)).intersects(dirty)) {
        continue;
      } else if (table == nullptr || e->onWindow) {
        drawElement(painter, *e);
      } else if (!tableClip.isEmpty()) {
        // The table's elements lie inside it, and are cut off at its edges.
        painter.save();
        painter.setClipRect(tableClip);
        drawElement(painter, *e);
        painter.restore();
      }
    }
    drawKeyFocus(painter, tableClip);
  }
  if (sharpPending_) {
    sharpPending_ = false;
    QTimer::singleShot(kSharpPollMs, this, [this] { update(); });
  }
  // Reported once the frame has gone to the display, which happens right after this.
  if (!firstFrameDrawn_) {
    firstFrameDrawn_ = true;
    later(&WindowView::onFirstFrame);
  }
}

// The card or button that has the keys (the model's focus when it is no text box, whose
// edit shows its own caret) is framed over everything else: a bright line on a dark one,
// which shows on the cloth and on a white card alike, and a marker above it. In the fanned
// hand the frame takes in only the strip of the card that shows, up to the left edge of
// the next card drawn over it, so that it never seems to hold the cards beside it.
void WindowView::drawKeyFocus(QPainter& painter, const QRect& tableClip) const {
  const ui::Element* focus = model_.focus;
  if (focus == nullptr || focus->kind == ui::ElementKind::TextBox || !isPainted(*focus)) return;
  const ui::Element* table = tableArea();
  if (table != nullptr && !focus->onWindow && tableClip.isEmpty()) return;
  painter.save();
  if (table != nullptr && !focus->onWindow) painter.setClipRect(tableClip);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  QRectF shown = windowRect(*focus);
  const std::vector<const ui::Element*> order = paintOrder();
  const auto at = std::find(order.begin(), order.end(), focus);
  for (auto it = at == order.end() ? at : std::next(at); it != order.end(); ++it) {
    const ui::Element& over = **it;
    if (&over == table || !isPainted(over) || over.onWindow != focus->onWindow) continue;
    const QRectF r = windowRect(over);
    // Only an element over the card's middle and to its right cuts the frame short.
    if (r.left() > shown.left() && r.left() < shown.right() && r.top() <= shown.center().y() &&
        r.bottom() >= shown.center().y())
      shown.setRight(r.left());
  }
  const QRectF frame = shown.adjusted(-2, -2, 2, 2);
  const QColor dark(20, 24, 22, 220), bright(255, 204, 51);
  painter.setPen(QPen(dark, 6));
  painter.drawRoundedRect(frame, 6, 6);
  painter.setPen(QPen(bright, 3));
  painter.drawRoundedRect(frame, 6, 6);

  const double x = frame.center().x();
  const double y = frame.top() - 4;
  QPainterPath marker;
  marker.moveTo(x - 8, y - 11);
  marker.lineTo(x + 8, y - 11);
  marker.lineTo(x, y);
  marker.closeSubpath();
  painter.setPen(QPen(dark, 2));
  painter.setBrush(bright);
  painter.drawPath(marker);
  painter.restore();
}

// The frame of a window larger than its table: pieces of the frame picture, corners as
// they are and edges stretched from their slices.
void WindowView::drawSkin(QPainter& painter) {
  if (model_.skin.empty() || model_.skinPictureId == 0) return;
  const QImage frame = picture(model_.skinPictureId);
  if (frame.isNull()) return;
  // The pieces are cut in the frame picture's own pixels; its sharp form has more of them.
  const double ratio = frame.devicePixelRatio();
  for (const ui::SkinPiece& piece : model_.skin) {
    const QRect target = pixelRect(QRectF(piece.left, piece.top, piece.width, piece.height));
    if (target.isEmpty()) continue;
    painter.drawImage(target, frame,
                      QRectF(piece.sourceLeft * ratio, piece.sourceTop * ratio,
                             piece.sourceWidth * ratio, piece.sourceHeight * ratio));
  }
}

void WindowView::drawTableArea(QPainter& painter, const ui::Element& table) {
  const QRect area = pixelRect(windowRect(table));
  if (area.isEmpty()) return;
  // Without a picture the table shows its cloth colour; the reduced background is
  // smaller than a table that fills a wide screen, and the rest stays that colour.
  painter.fillRect(area, QColor(22, 78, 44));
  painter.save();
  painter.setClipRect(area);
  if (table.pictureId != 0) drawPicture(painter, area, picture(table.pictureId), table.stretch);
  painter.restore();
}

void WindowView::drawElement(QPainter& painter, const ui::Element& e) const {
  const QRect r = pixelRect(windowRect(e));
  if (r.isEmpty()) return;
  painter.save();
  painter.setClipRect(r, Qt::IntersectClip);
  const QFont font = cjkFont(e.fontSize, e.bold);
  painter.setFont(font);

  switch (e.kind) {
    case ui::ElementKind::Picture: {
      // No picture, or one the program lacks (reported by the store): the element
      // shows what lies below it.
      if (e.pictureId == 0) break;
      drawPicture(painter, r, picture(e.pictureId), e.stretch);
      break;
    }
    case ui::ElementKind::Label: {
      if (!e.transparentBack) painter.fillRect(r, toQColor(e.backColor));
      painter.setPen(toQColor(e.foreColor));
      QTextOption option(Qt::AlignLeft | Qt::AlignTop);
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      painter.drawText(QRectF(r), toQString(e.text), option);
      break;
    }
    case ui::ElementKind::ListBox: {
      if (!e.transparentBack) painter.fillRect(r, toQColor(e.backColor));
      const QFontMetrics metrics(font);
      // A one-line box lower than a line of its font centres the glyphs themselves, not
      // the line with its leading, so that nothing of the characters is cut off.
      const ListLayout layout = listLayout(e, r, metrics);
      const bool low = layout.low;
      const int rowHeight = layout.rowHeight;
      const QRect ink = metrics.tightBoundingRect(QStringLiteral("国g"));
      const int rows = static_cast<int>(e.rows.size());
      int y = r.top();
      for (int i = layout.top; i < rows && y <= r.bottom(); ++i, y += rowHeight) {
        const QRect row(r.left(), y, r.width(), rowHeight);
        const bool selected = i == e.selected;
        if (selected) painter.fillRect(row, QColor(38, 92, 168));
        painter.setPen(selected ? QColor(255, 255, 255) : toQColor(e.foreColor));
        const QString text = toQString(e.rows[static_cast<std::size_t>(i)]);
        if (low) {
          const double baseline = row.top() + (row.height() - ink.height()) / 2.0 - ink.top();
          painter.drawText(QPointF(row.left() + 2, baseline), text);
        } else {
          painter.drawText(row.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
      }
      break;
    }
    case ui::ElementKind::TextBox: {
      // Its line edit shows the text and the caret over this: the bare box shows only
      // where the edit is cut away under a transparent element above it.
      if (!e.transparentBack) painter.fillRect(r, toQColor(e.backColor));
      painter.setPen(QColor(90, 100, 94));
      painter.drawRect(r.adjusted(0, 0, -1, -1));
      break;
    }
    case ui::ElementKind::WebView: {
      // Its page view covers it; this shows until the view is first placed.
      painter.fillRect(r, QColor(238, 240, 236));
      painter.setPen(QColor(120, 128, 122));
      painter.drawRect(r.adjusted(0, 0, -1, -1));
      break;
    }
  }
  painter.restore();
}

// --- mouse

ui::Element* WindowView::elementAt(QPointF point) {
  ui::Element* onWindow = model_.hitTest(point.x(), point.y(), true);
  const ui::Element* table = tableArea();
  if (table == nullptr) {
    // Without a table area both kinds of element are placed on the window.
    ui::Element* other = model_.hitTest(point.x(), point.y(), false);
    if (onWindow == nullptr || (other != nullptr && other->z > onWindow->z)) return other;
    return onWindow;
  }
  // The table's elements take the mouse only inside the table area, and only when the
  // area itself is the window element under the mouse: whatever lies above it wins.
  if (onWindow != table) return onWindow;
  ui::Element* onTable = model_.hitTest(point.x() - table->left, point.y() - table->top, false);
  return onTable != nullptr ? onTable : onWindow;
}

void WindowView::mouse(QMouseEvent* event, MouseKind kind) {
  const QPointF point = event->position() / scale();
  ui::Element* under = elementAt(point);
  // Up reports the button that went up; Down the one that went down; Move those held.
  const int button =
      kind == MouseKind::Move ? buttonNumber(event->buttons()) : buttonNumber(event->button());

  if (kind == MouseKind::Down) {
    if (under != nullptr && under->kind == ui::ElementKind::ListBox && button == 1)
      selectRowAt(*under, point);
    if (!capture_.active)
      capture_ = {true, under != nullptr ? under->family : std::string("window"),
                  under != nullptr ? under->index : 0, button};
    report(MouseKind::Down, under, button, point);
    return;
  }
  if (!capture_.active) {
    report(kind, under, button, point);
    return;
  }

  const Capture pressed = capture_;
  const ui::Element* target = model_.find(pressed.family, pressed.index);  // null: "window"
  if (kind == MouseKind::Move) {
    report(MouseKind::Move, target, button, point);
    return;
  }
  if (event->buttons() == Qt::NoButton) capture_ = {};
  // A click is a press and a release of the left button on the same element; as with
  // the controls the game was made for, the other buttons have no click.
  const bool click = button == 1 && pressed.button == 1 && under == target && !pressed.doubleClick;
  report(MouseKind::Up, target, button, point);
  if (click) report(MouseKind::Click, target, button, point);
}

void WindowView::report(MouseKind kind, const ui::Element* target, int button, QPointF point) {
  if (!onElementMouse) return;
  if (target == nullptr) {
    onElementMouse("window", 0, button, kind, point.x(), point.y());
    return;
  }
  const QRectF r = windowRect(*target);
  onElementMouse(target->family, target->index, button, kind, point.x() - r.left(),
                 point.y() - r.top());
}

void WindowView::selectRowAt(ui::Element& list, QPointF windowPoint) const {
  const QRect r = pixelRect(windowRect(list));
  const double offset = windowPoint.y() - r.top();
  if (r.isEmpty() || offset < 0) return;
  const ListLayout layout = listLayout(list, r, QFontMetrics(cjkFont(list.fontSize, list.bold)));
  const int row = layout.top + static_cast<int>(offset) / layout.rowHeight;
  // Below the last row the selection stays as it was.
  if (row < static_cast<int>(list.rows.size())) list.selected = row;
}

void WindowView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt reports the second press of a double-click here instead of as a press.
  mouse(event, MouseKind::Down);
  const QPointF point = event->position() / scale();
  const ui::Element* under = elementAt(point);
  if (event->button() != Qt::LeftButton || under == nullptr ||
      under->kind != ui::ElementKind::ListBox || !capture_.active ||
      capture_.family != under->family || capture_.index != under->index)
    return;
  capture_.doubleClick = true;
  report(MouseKind::DoubleClick, under, 1, point);
}

void WindowView::wheelEvent(QWheelEvent* event) {
  const QPointF point = event->position() / scale();
  ui::Element* under = elementAt(point);
  if (under == nullptr || under->kind != ui::ElementKind::ListBox) {
    wheelRemainder_ = 0;
    event->ignore();
    return;
  }
  event->accept();
  wheelRemainder_ += event->angleDelta().y();
  const int notches = wheelRemainder_ / kWheelNotch;
  wheelRemainder_ %= kWheelNotch;
  if (notches == 0) return;
  const QRect r = pixelRect(windowRect(*under));
  const ListLayout layout =
      listLayout(*under, r, QFontMetrics(cjkFont(under->fontSize, under->bold)));
  // Turning the wheel away from the user shows earlier rows.
  const int top = std::clamp(layout.top - kWheelRows * notches, 0, layout.lastTop);
  if (top == layout.top) return;
  under->topRow = top;
  report(MouseKind::Scroll, under, 0, point);
}

void WindowView::mousePressEvent(QMouseEvent* event) {
  mouse(event, MouseKind::Down);
}
void WindowView::mouseReleaseEvent(QMouseEvent* event) {
  mouse(event, MouseKind::Up);
}
void WindowView::mouseMoveEvent(QMouseEvent* event) {
  mouse(event, MouseKind::Move);
}

void WindowView::closeEvent(QCloseEvent* event) {
  if (!onClose) {
    // Closed from outside (a window-manager close): the model follows, as it does for a
    // minimise, and the window stays closed until the model shows it again.
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
      model_.visible = applied_.visible = false;
      releasePictures();
    }
    return;
  }
  // The core decides: closing the table ends the client, which then closes the window.
  event->ignore();
  onClose();
}

}  // namespace quorral
