/*
 * Finds top-level X windows by title, sends them a client message that carries one integer under
 * the lobby atom, restores or iconifies them through the window manager, and receives such
 * messages through a Qt native event filter. A single xcb connection, opened lazily and reopened
 * after an error, holds the interned atoms that every function uses. A lookup tries the window
 * manager's client list first and then walks the window tree level by level, batching each level's
 * requests. The filter does not call the handler from inside itself: it posts a queued call that
 * runs it later.
 */
#include "lobbylink/lobby_link.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace quorral::lobbylink {

namespace {

// Window managers reparent clients into frames, sometimes two levels deep; a title
// further down than this is not a top-level window.
constexpr int kTreeWalkDepth = 4;
// Property lengths are counted in 32-bit words, so a title can be read up to 4096 bytes.
constexpr std::uint32_t kMaxTitleWords = 1024;

// ICCCM and EWMH constants.
constexpr std::uint32_t kIconicState = 3;
// Source indication 2 marks the activation as a pager or direct user request rather than one from
// an application.
constexpr std::uint32_t kSourcePager = 2;

// xcb allocates its replies with malloc, so they are released with free.
template <typename T>
struct FreeDeleter {
  void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// The order must match kAtomNames; kAtomCount sizes both arrays.
enum AtomIndex {
  kNetClientList,
  kNetWmName,
  kUtf8String,
  kNetActiveWindow,
  kWmChangeState,
  kLobbyMessage,
  kAtomCount
};

constexpr std::array<const char*, kAtomCount> kAtomNames = {
    "_NET_CLIENT_LIST",   "_NET_WM_NAME",    "UTF8_STRING",
    "_NET_ACTIVE_WINDOW", "WM_CHANGE_STATE", kMessageAtomName};

class Link {
 public:
  // The shared connection, opened on first use and again after the server went away.
  static Link* get() {
    // A function-local static gives the process one shared connection.
    static std::unique_ptr<Link> link;
    // A connection in error never recovers, so it is dropped and a new one is opened.
    if (link && xcb_connection_has_error(link->c_) != 0) link.reset();
    if (!link) {
      auto fresh = std::unique_ptr<Link>(new Link());
      // A failed connection is not kept, so the next call tries again.
      if (!fresh->ok()) return nullptr;
      link = std::move(fresh);
    }
    return link.get();
  }

  ~Link() {
    if (c_ != nullptr) xcb_disconnect(c_);
  }

  xcb_connection_t* connection() const { return c_; }
  xcb_window_t root() const { return root_; }
  xcb_atom_t atom(AtomIndex index) const { return atoms_[index]; }

 private:
  Link() {
    // Without DISPLAY, xcb would still try display :0; no display means no link.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return;
    int screenNumber = 0;
    c_ = xcb_connect(display, &screenNumber);
    // xcb_connect returns a connection object even when it fails, so only the error check shows
    // the outcome.
    if (xcb_connection_has_error(c_) != 0) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    // Advances to the screen named in the display string, e.g. screen 1 for ":0.1".
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0) return;
    root_ = it.data->root;

    // Every intern request is sent before any reply is read, so all atoms cost one round trip.
    std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
    for (int i = 0; i < kAtomCount; ++i)
      cookies[i] = xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])),
                                   kAtomNames[i]);
    for (int i = 0; i < kAtomCount; ++i) {
      Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c_, cookies[i], nullptr));
      // An atom that fails to intern is left as NONE; ok() requires only the lobby atom.
      atoms_[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
  }

  // The link is usable only with a live connection, a root window and the lobby message atom.
  bool ok() const {
    return c_ != nullptr && xcb_connection_has_error(c_) == 0 && root_ != XCB_WINDOW_NONE &&
           atoms_[kLobbyMessage] != XCB_ATOM_NONE;
  }

  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  std::array<xcb_atom_t, kAtomCount> atoms_{};
};

// Each byte from 0x80 upward becomes two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
std::string latin1ToUtf8(const char* bytes, int length) {
  std::string out;
  out.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// The title requests of one window, sent before any reply is read so that a whole
// level of the tree costs one round trip.
struct TitleQuery {
  xcb_window_t window;
  xcb_get_property_cookie_t netName;
  xcb_get_property_cookie_t wmName;
};

TitleQuery askTitle(const Link& link, xcb_window_t window) {
  xcb_connection_t* c = link.connection();
  return {window,
          xcb_get_property(c, 0, window, link.atom(kNetWmName), link.atom(kUtf8String), 0,
                           kMaxTitleWords),
          xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                           kMaxTitleWords)};
}

// The window's title in UTF-8: _NET_WM_NAME, else WM_NAME. A window that vanished
// meanwhile just has no title.
std::optional<std::string> readTitle(const Link& link, const TitleQuery& query) {
  xcb_connection_t* c = link.connection();
  // Both replies are collected even when the first one suffices, so neither is left queued on the
  // connection.
  Reply<xcb_get_property_reply_t> netName(xcb_get_property_reply(c, query.netName, nullptr));
  Reply<xcb_get_property_reply_t> wmName(xcb_get_property_reply(c, query.wmName, nullptr));
  // _NET_WM_NAME counts only when it is typed UTF8_STRING with 8-bit format; otherwise WM_NAME is
  // tried.
  if (netName && netName->type == link.atom(kUtf8String) && netName->format == 8) {
    const int length = xcb_get_property_value_length(netName.get());
    return std::string(static_cast<const char*>(xcb_get_property_value(netName.get())),
                       static_cast<std::size_t>(length));
  }
  if (wmName && wmName->type != XCB_ATOM_NONE && wmName->format == 8) {
    const int length = xcb_get_property_value_length(wmName.get());
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(wmName.get()));
    // ICCCM STRING properties are Latin-1.
    if (wmName->type == XCB_ATOM_STRING) return latin1ToUtf8(bytes, length);
    // UTF8_STRING, or compound text, which equals the bytes for plain ASCII titles.
    return std::string(bytes, static_cast<std::size_t>(length));
  }
  return std::nullopt;
}

xcb_window_t firstWithTitle(const Link& link, const std::vector<xcb_window_t>& windows,
                            const std::string& title) {
  std::vector<TitleQuery> queries;
  queries.reserve(windows.size());
  for (const xcb_window_t window : windows) queries.push_back(askTitle(link, window));
  xcb_window_t found = XCB_WINDOW_NONE;
  // Every reply is read, also after a match, so no reply is left queued.
  for (const TitleQuery& query : queries) {
    const auto windowTitle = readTitle(link, query);
    // When several windows share the title, the first one in list order wins.
    if (found == XCB_WINDOW_NONE && windowTitle && *windowTitle == title) found = query.window;
  }
  return found;
}

std::vector<xcb_window_t> managedWindows(const Link& link) {
  xcb_connection_t* c = link.connection();
  const auto cookie =
      xcb_get_property(c, 0, link.root(), link.atom(kNetClientList), XCB_ATOM_WINDOW, 0, 1U << 16);
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
  // Without an EWMH client list the result is empty, and findWindow falls back to the tree walk.
  if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32) return {};
  const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes, and each id takes 4 of them.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return {ids, ids + count};
}

xcb_window_t walkTree(const Link& link, const std::string& title) {
  xcb_connection_t* c = link.connection();
  std::vector<xcb_window_t> level{link.root()};
  // Depth 0 checks the root's children, depth 1 their children, and so on, for at most four levels
  // below the root.
  for (int depth = 0; depth < kTreeWalkDepth && !level.empty(); ++depth) {
    std::vector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(level.size());
    for (const xcb_window_t window : level) cookies.push_back(xcb_query_tree(c, window));
    std::vector<xcb_window_t> children;
    for (const auto cookie : cookies) {
      Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(c, cookie, nullptr));
      // A window that vanished between levels yields no reply and is skipped.
      if (!reply) continue;
      const xcb_window_t* ids = xcb_query_tree_children(reply.get());
      children.insert(children.end(), ids, ids + xcb_query_tree_children_length(reply.get()));
    }
    // Each whole level is checked before descending, so the shallowest match wins.
    const xcb_window_t found = firstWithTitle(link, children, title);
    if (found != XCB_WINDOW_NONE) return found;
    level = std::move(children);
  }
  return XCB_WINDOW_NONE;
}

xcb_client_message_event_t clientMessage(xcb_window_t window, xcb_atom_t type,
                                         std::array<std::uint32_t, 5> data) {
  xcb_client_message_event_t event;
  // Zeroing first leaves the unused data words and padding at 0.
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  // Format 32 makes the payload five 32-bit words.
  event.format = 32;
  event.window = window;
  event.type = type;
  for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
  return event;
}

// Sends and waits for the server's verdict, so a window that is gone reports false.
bool send(const Link& link, xcb_window_t destination, std::uint32_t mask,
          const xcb_client_message_event_t& event) {
  xcb_connection_t* c = link.connection();
  const auto cookie =
      xcb_send_event_checked(c, 0, destination, mask, reinterpret_cast<const char*>(&event));
  // xcb_request_check blocks until the server has handled the request, and it returns an error
  // when the destination is invalid.
  Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
  return !error;
}

// EWMH and ICCCM requests to the window manager go to the root with these masks.
constexpr std::uint32_t kWindowManagerMask =
    XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

xcb_window_t toXcb(WindowId window) {
  return static_cast<xcb_window_t>(window);
}

}  // namespace

// Opens the shared connection as a side effect.
bool hasDisplay() {
  return Link::get() != nullptr;
}

WindowId findWindow(const std::string& titleUtf8) {
  const Link* link = Link::get();
  if (link == nullptr) return 0;
  // The client list holds only managed top-level windows, so it is checked before the slower tree
  // walk.
  const xcb_window_t managed = firstWithTitle(*link, managedWindows(*link), titleUtf8);
  if (managed != XCB_WINDOW_NONE) return managed;
  return walkTree(*link, titleUtf8);
}

bool postMessage(WindowId window, int message) {
  const Link* link = Link::get();
  // Window 0 means no window.
  if (link == nullptr || window == 0) return false;
  const auto event = clientMessage(toXcb(window), link->atom(kLobbyMessage),
                                   {static_cast<std::uint32_t>(message), 0, 0, 0, 0});
  // No event mask: the event goes to the program that created the window.
  return send(*link, toXcb(window), XCB_EVENT_MASK_NO_EVENT, event);
}

bool restoreWindow(WindowId window) {
  const Link* link = Link::get();
  if (link == nullptr || window == 0) return false;
  xcb_connection_t* c = link->connection();
  const auto activate = clientMessage(toXcb(window), link->atom(kNetActiveWindow),
                                      {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
  // If the activation request is refused, the window is neither mapped nor raised.
  if (!send(*link, link->root(), kWindowManagerMask, activate)) return false;

  // An iconic window is unmapped; mapping it is the ICCCM way back to the normal state,
  // and the only way when the window manager knows no _NET_ACTIVE_WINDOW.
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, toXcb(window)), nullptr));
  if (!attributes) return false;
  // A window that is not viewable is mapped and raised above its siblings.
  if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
    xcb_map_window(c, toXcb(window));
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, toXcb(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
  }
  // The map and configure requests go unchecked, so true means the requests were sent, not that
  // the window is restored.
  xcb_flush(c);
  return true;
}

bool minimiseWindow(WindowId window) {
  const Link* link = Link::get();
  if (link == nullptr || window == 0) return false;
  const auto iconify =
      clientMessage(toXcb(window), link->atom(kWmChangeState), {kIconicState, 0, 0, 0, 0});
  // WM_CHANGE_STATE with IconicState asks the window manager to iconify the window.
  return send(*link, link->root(), kWindowManagerMask, iconify);
}

MessageFilter::MessageFilter(Handler handler) : handler_(std::move(handler)) {
  // With no display at construction atom_ stays 0, and nativeEventFilter retries the lookup.
  if (const Link* link = Link::get()) atom_ = link->atom(kLobbyMessage);
}

bool MessageFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // Masking with 0x7F clears the bit that marks events sent through SendEvent, so messages from
  // postMessage match as well.
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
  if (atom_ == 0) {
    const Link* link = Link::get();
    if (link == nullptr) return false;
    atom_ = link->atom(kLobbyMessage);
  }
  const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
  // The first 32-bit data word carries the message number, the same slot postMessage fills.
  if (client->type != atom_ || client->format != 32) return false;
  const int number = static_cast<int>(client->data.data32[0]);
  // The handler runs later through the event loop of queue_, not inside the native filter;
  // returning true consumes the event.
  QMetaObject::invokeMethod(
      &queue_, [handler = handler_, number] { handler(number); }, Qt::QueuedConnection);
  return true;
}

}  // namespace quorral::lobbylink
