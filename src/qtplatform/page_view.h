#pragma once
// The advertisement pane: a light page view that fetches one web page by address and
// shows it as rich text. Only http and https are fetched, redirects only to them, within
// a time limit and a size cap; nothing else the page names (images, style sheets, links
// to files) is loaded. Each load reports its outcome exactly once. The fetch itself is
// done by a module loaded with the first page (page_fetch_module.h); a module that
// cannot be loaded fails the load as a network error would.
#include <QByteArray>
#include <QTextBrowser>
#include <QUrl>
#include <functional>
#include <memory>

#include "qtplatform/page_fetch.h"

namespace quorral {

class PageView : public QTextBrowser {
 public:
  using Limits = PageFetch::Limits;

  explicit PageView(QWidget* parent = nullptr);
  ~PageView() override;

  void setLimits(const Limits& limits) { limits_ = limits; }
  // The module the fetch comes from: the one beside the program unless a test names
  // another. Takes effect with the next load that needs a fetch not yet made.
  void setFetchModule(const QString& path) { fetchModule_ = path; }

  // Starts loading an address, dropping a load still under way (it reports nothing). A
  // refused address fails without any network access; its report comes from the event
  // loop, like every other, never from inside this call.
  void load(const QString& address);
  const QString& address() const { return address_; }

  // The outcome of the current load: true for a 2xx answer, false for an HTTP error, a
  // network error, a time-out, a page over the size cap or a refused scheme.
  std::function<void(bool ok)> onFinished;

  static bool isWebAddress(const QUrl& url) { return quorral::isWebAddress(url); }

 private:
  void stop();
  void conclude(bool ok);
  void concludeLater(bool ok);
  void show(const QByteArray& body, const QByteArray& contentType);

  Limits limits_;
  QString address_;
  QString fetchModule_;
  std::unique_ptr<PageFetch> fetch_;  // made with the first load that fetches
  int generation_ = 0;                // counts loads, so a late report of a dropped one is ignored
  bool concluded_ = true;
};

}  // namespace quorral
