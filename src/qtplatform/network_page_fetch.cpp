// The module quorral-page-fetch: the advertisement page fetched with Qt Network. Only it
// links Qt Network; the program loads it the first time a page is asked for.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "qtplatform/page_fetch.h"

namespace quorral {
namespace {

class NetworkPageFetch final : public PageFetch {
 public:
  NetworkPageFetch() {
    timeout_.setSingleShot(true);
    QObject::connect(&timeout_, &QTimer::timeout, &context_, [this] { report(false); });
  }
  ~NetworkPageFetch() override {
    done_ = nullptr;
    stop();
  }

  void start(const QUrl& url, const Limits& limits, Done done) override {
    stop();
    limits_ = limits;
    done_ = std::move(done);

    QNetworkRequest request(url);
    // Every hop is checked by hand: a redirect may lead only to another web page.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits_.maxRedirects);
    reply_ = network_.get(request);
    QNetworkReply* reply = reply_;
    QObject::connect(reply, &QNetworkReply::redirected, &context_, [this, reply](const QUrl& to) {
      if (reply != reply_) return;
      if (isWebAddress(reply->url().resolved(to)))
        emit reply->redirectAllowed();
      else
        report(false);
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &context_, [this, reply] {
      if (reply != reply_) return;
      const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
      if (length.isValid() && length.toLongLong() > limits_.maxBytes) report(false);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &context_, [this, reply] {
      if (reply != reply_) return;
      body_ += reply_->readAll();
      if (body_.size() > limits_.maxBytes) report(false);
    });
    QObject::connect(reply, &QNetworkReply::finished, &context_, [this, reply] {
      if (reply == reply_) onFinished();
    });
    timeout_.start(limits_.timeoutMs);
  }

  void stop() override {
    timeout_.stop();
    if (reply_) {
      QNetworkReply* reply = reply_;
      reply_ = nullptr;
      reply->disconnect(&context_);
      reply->abort();
      reply->deleteLater();
    }
    body_.clear();
  }

 private:
  void onFinished() {
    QNetworkReply* reply = reply_;
    body_ += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 &&
                    body_.size() <= limits_.maxBytes;
    report(ok, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
  }

  // Ends the fetch and reports it; the report may start another, so nothing of this one
  // is touched after it.
  void report(bool ok, const QByteArray& contentType = {}) {
    Done done = std::exchange(done_, nullptr);
    const QByteArray body = ok ? body_ : QByteArray();
    stop();
    if (done) done(ok, body, contentType);
  }

  QObject context_;  // the receiver of the reply's and the timer's signals
  QNetworkAccessManager network_;
  QPointer<QNetworkReply> reply_;
  QTimer timeout_;
  QByteArray body_;
  Limits limits_;
  Done done_;
};

}  // namespace
}  // namespace quorral

extern "C" __attribute__((visibility("default"))) quorral::PageFetch* quorral_create_page_fetch(
    int version) {
  if (version != QUORRAL_PAGE_FETCH_VERSION) return nullptr;
  return new quorral::NetworkPageFetch();
}
