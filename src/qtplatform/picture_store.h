#pragma once
// The pictures compiled into the client (resources /pictures/<id>, made at build time by
// quorral-artgen), decoded in memory on first use and kept. A picture the program does
// not hold is reported once per id and drawn as nothing; nothing crashes. Beside each
// picture lies its sharp form, drawn at twice the size (/pictures@2x/<id>): it is decoded
// only when something is drawn at more than one screen pixel per pixel of the picture.
#include <QHash>
#include <QImage>
#include <QSet>
#include <functional>
#include <future>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorral {

class PictureStore {
 public:
  // What to do about an id the program has no picture of (or cannot decode). The
  // default writes "quorral: no picture N" to standard error.
  using Report = std::function<void(int id)>;
  explicit PictureStore(Report report = {});
  // Waits for the decodes still running. A store goes before the application object: the
  // image plugins a decode uses are Qt's, and are taken down with it.
  ~PictureStore();
  PictureStore(const PictureStore&) = delete;
  PictureStore& operator=(const PictureStore&) = delete;

  bool contains(int id);
  // The decoded picture: premultiplied ARGB when it has transparent pixels, else RGB32, or
  // for a large opaque one (from 256 x 256 pixels) its palette, a byte a pixel. Null when
  // the program lacks it. Images share their data: the copy is cheap.
  QImage image(int id);
  // The picture to draw where one of its pixels covers deviceScale screen pixels (the
  // window's display scale times the screen's pixel ratio): above 1, the sharp form with a
  // device pixel ratio of 2, so it is painted at the picture's size with twice the detail;
  // else, or when there is no sharp form, image(id). Once the sharp form is handed out,
  // the picture itself is let go: the paint that had it stand in is over, and a window
  // drawn larger keeps asking for the sharp form.
  QImage image(int id, double deviceScale);
  // For a window about to be shown: a large picture (the table's cloth, a board) starts
  // decoding on a worker thread now, and image() takes it from there, waiting for it if
  // need be. Small pictures decode faster than a thread starts: they are left to image().
  // Drawn larger than 1:1, the sharp form decodes ahead whatever its size, and the picture
  // itself as above: the window's first frame waits for no sharp form (see sharpPending).
  void decodeAhead(int id, double deviceScale = 1.0);
  // True while the sharp form of a picture is still decoding ahead: a paint can take the
  // picture itself for now and come back for the sharp form.
  bool sharpPending(int id) const;
  // Waits for every decode started ahead; their pictures stay for image().
  void finishDecoding();

  // For a window just hidden, about a picture it draws and no shown window does: a large
  // picture (as decodeAhead counts them) is let go in both forms, and is decoded ahead
  // again when a window that draws it is shown; a small one is kept, since decoding it
  // again would fall into that window's first paint.
  void release(int id);
  // Whether the picture itself, or its sharp form, is held decoded now.
  bool holds(int id) const;
  bool holdsSharp(int id) const;

  // Every id compiled in, in increasing order.
  static std::vector<int> ids();

 private:
  void missing(int id);
  // The sharp form, decoded on first use; null when the program lacks it.
  QImage sharpImage(int id);
  // Whether the program holds a sharp form of a picture it holds, looked up once per id.
  bool hasSharp(int id);

  Report report_;
  QSet<int> reported_;
  QHash<int, QImage> decoded_;
  std::unordered_map<int, std::future<QImage>> decoding_;
  QHash<int, bool> hasSharp_;
  QHash<int, QImage> sharpDecoded_;
  std::unordered_map<int, std::future<QImage>> sharpDecoding_;
};

}  // namespace quorral
