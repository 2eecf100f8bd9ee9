#pragma once
// The advertisement pane: a light page view that fetches one web page by address and
// shows it as rich text. Only http and https are fetched, redirects only to them, within
// a time limit and a size cap; nothing else the page names (images, style sheets, links
// to files) is loaded. Each load reports its outcome exactly once.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <functional>

class QNetworkReply;

namespace quorral {

class PageView : public QTextBrowser {
 public:
  struct Limits {
    int timeoutMs = 15000;              // the whole load, redirects included
    qint64 maxBytes = 2 * 1024 * 1024;  // of the page's body
    int maxRedirects = 5;
  };

  explicit PageView(QWidget* parent = nullptr);
  ~PageView() override;

  void setLimits(const Limits& limits) { limits_ = limits; }

  // Starts loading an address, dropping a load still under way (it reports nothing). A
  // refused address fails without any network access; its report comes from the event
  // loop, like every other, never from inside this call.
  void load(const QString& address);
  const QString& address() const { return address_; }

  // The outcome of the current load: true for a 2xx answer, false for an HTTP error, a
  // network error, a time-out, a page over the size cap or a refused scheme.
  std::function<void(bool ok)> onFinished;

  static bool isWebAddress(const QUrl& url);

 private:
  void stop();
  void conclude(bool ok);
  void onReadyRead();
  void onReplyFinished();
  void show(const QByteArray& body, const QByteArray& contentType);

  Limits limits_;
  QString address_;
  QNetworkAccessManager network_;
  QPointer<QNetworkReply> reply_;
  QTimer timeout_;
  QByteArray body_;
  int generation_ = 0;  // counts loads, so a late report of a dropped one is ignored
  bool concluded_ = true;
};

}  // namespace quorral
