#pragma once
// Loads the page fetch module (page_fetch.h) that sits beside the program, the first time
// a page is asked for. Once loaded it stays loaded for the life of the process.
#include <QString>
#include <memory>

#include "qtplatform/page_fetch.h"

namespace quorral {

// The module's file in the program's own folder.
QString pageFetchModulePath();

// A new fetch from the module at a path; null when the module cannot be loaded, lacks
// the entry, or is of another version. Each path is loaded once: a failure is tried
// again on the next call, a success is kept.
std::unique_ptr<PageFetch> createPageFetch(const QString& modulePath);

}  // namespace quorral
