#pragma once
// The fetch of the advertisement page, between the page view of the program and the
// module that does it over Qt Network (quorral-page-fetch, loaded the first time a page
// is asked for, so that Qt Network and the libraries it brings are not in the process
// before then). Both sides are built from this header by the same build; the version
// number keeps a module of another build from being used.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

namespace quorral {

// http or https on a named host: the only addresses fetched, and the only ones a redirect
// may lead to.
inline bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

class PageFetch {
 public:
  struct Limits {
    int timeoutMs = 15000;              // the whole load, redirects included
    qint64 maxBytes = 2 * 1024 * 1024;  // of the page's body
    int maxRedirects = 5;
  };
  // ok: a 2xx answer whose body came whole within the limits. Called once per start, from
  // the event loop, never from inside start(); the fetch may be started again from it.
  using Done = std::function<void(bool ok, const QByteArray& body, const QByteArray& contentType)>;

  virtual ~PageFetch() = default;
  // Fetches a web address (isWebAddress), dropping a fetch under way: it reports nothing.
  virtual void start(const QUrl& url, const Limits& limits, Done done) = 0;
  // Drops the fetch under way, if any: it reports nothing.
  virtual void stop() = 0;
};

}  // namespace quorral

// The module's one entry: a new fetch, or null when the version is not the module's own.
#define QUORRAL_PAGE_FETCH_VERSION 1
#define QUORRAL_PAGE_FETCH_ENTRY "quorral_create_page_fetch"
extern "C" {
using QuorralCreatePageFetch = quorral::PageFetch* (*)(int version);
}
