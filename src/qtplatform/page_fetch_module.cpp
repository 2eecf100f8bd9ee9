#include "qtplatform/page_fetch_module.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <map>

namespace quorral {

QString pageFetchModulePath() {
  return QDir(QCoreApplication::applicationDirPath())
      .filePath(QStringLiteral("quorral-page-fetch.so"));
}

std::unique_ptr<PageFetch> createPageFetch(const QString& modulePath) {
  // The entries of the modules loaded so far; never unloaded, as their objects and the
  // libraries they brought may live until the process ends.
  static std::map<QString, QuorralCreatePageFetch> loaded;
  QuorralCreatePageFetch create = nullptr;
  if (const auto it = loaded.find(modulePath); it != loaded.end()) {
    create = it->second;
  } else {
    // A bare name would be looked for along the library path: only a path is loaded.
    if (!modulePath.contains(QLatin1Char('/'))) return nullptr;
    void* handle = ::dlopen(QFile::encodeName(modulePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      std::fprintf(stderr, "quorral: no page fetch: %s\n", ::dlerror());
      return nullptr;
    }
    create = reinterpret_cast<QuorralCreatePageFetch>(::dlsym(handle, QUORRAL_PAGE_FETCH_ENTRY));
    if (create == nullptr) {
      std::fprintf(stderr, "quorral: no page fetch: %s is not the page fetch module\n",
                   QFile::encodeName(modulePath).constData());
      ::dlclose(handle);
      return nullptr;
    }
    loaded.emplace(modulePath, create);
  }
  return std::unique_ptr<PageFetch>(create(QUORRAL_PAGE_FETCH_VERSION));
}

}  // namespace quorral
