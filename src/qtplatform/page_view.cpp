#include "qtplatform/page_view.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QTextDocument>
#include <span>

#include "base/gbk.h"
#include "qtplatform/page_fetch_module.h"

namespace quorral {

namespace {

// The charset a Content-Type header names, lower case; empty when it names none.
QByteArray charsetOf(const QByteArray& contentType) {
  for (QByteArray part : contentType.split(';')) {
    part = part.trimmed().toLower();
    if (part.startsWith("charset=")) {
      QByteArray name = part.mid(8).trimmed();
      if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
        name = name.mid(1, name.size() - 2);
      return name;
    }
  }
  return {};
}

bool isGbkFamily(const QByteArray& charset) {
  return charset == "gbk" || charset == "gb2312" || charset == "gb18030" || charset == "cp936" ||
         charset == "x-gbk";
}

QString fromGbk(const QByteArray& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return QString::fromStdU16String(
      gbk::decode(std::span<const std::uint8_t>(data, static_cast<std::size_t>(bytes.size()))));
}

// The pages of the game's servers are Chinese: beside what Qt decodes itself, pages in
// GBK (or its subset GB2312) are read with the client's own code page table.
QString decodePage(const QByteArray& body, const QByteArray& contentType) {
  const QByteArray declared = charsetOf(contentType);
  if (isGbkFamily(declared)) return fromGbk(body);
  if (!declared.isEmpty()) {
    QStringDecoder decoder(declared.constData());
    if (decoder.isValid()) return decoder.decode(body);
  }
  // No usable header: a byte-order mark or the page's own meta tag, else UTF-8. A page
  // that names an encoding Qt does not know is taken for GBK.
  const std::optional<QStringConverter::Encoding> encoding =
      QStringConverter::encodingForHtml(body);
  if (!encoding) return fromGbk(body);
  QStringDecoder decoder(*encoding);
  return decoder.decode(body);
}

// The page's document: a document left to itself reads any local file a page names as
// an image or a style sheet; this one loads nothing at all.
class PageDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;

 protected:
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

PageView::PageView(QWidget* parent) : QTextBrowser(parent), fetchModule_(pageFetchModulePath()) {
  setDocument(new PageDocument(this));
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

PageView::~PageView() {
  onFinished = nullptr;
  stop();
}

void PageView::stop() {
  if (fetch_) fetch_->stop();
}

void PageView::load(const QString& address) {
  stop();
  ++generation_;
  concluded_ = false;
  address_ = address;
  clear();

  const QUrl url(address, QUrl::StrictMode);
  if (!isWebAddress(url)) {
    concludeLater(false);
    return;
  }
  if (!fetch_) fetch_ = createPageFetch(fetchModule_);
  if (!fetch_) {
    concludeLater(false);  // no module to fetch with: as a network that cannot be reached
    return;
  }
  fetch_->start(url, limits_,
                [this](bool ok, const QByteArray& body, const QByteArray& contentType) {
                  if (ok) show(body, contentType);
                  conclude(ok);
                });
}

// A load that fails before any fetch reports from the event loop, like every other.
void PageView::concludeLater(bool ok) {
  const int generation = generation_;
  QMetaObject::invokeMethod(
      this,
      [this, generation, ok] {
        if (generation == generation_) conclude(ok);
      },
      Qt::QueuedConnection);
}

void PageView::show(const QByteArray& body, const QByteArray& contentType) {
  const QByteArray type = contentType.split(';').front().trimmed().toLower();
  const QString text = decodePage(body, contentType);
  if (type == "text/plain")
    setPlainText(text);
  else if (type.isEmpty() || type == "text/html" || type == "application/xhtml+xml")
    setHtml(text);
  // Anything else (a picture, a download) is a page that loaded and shows nothing.
}

void PageView::conclude(bool ok) {
  if (concluded_) return;
  concluded_ = true;
  stop();
  if (onFinished) onFinished(ok);
}

}  // namespace quorral
