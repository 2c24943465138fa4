#pragma once
// The document file of the `hostsim` program: one page with its layers and shapes, as JSON.
//
//   {
//     "units": "mm",                          // "mm" (the default) or "in"; every length below
//     "page": {"width": 210, "height": 297},
//     "layers": [                             // in page order
//       {"name": "Artwork", "printable": true, "visible": true, "editable": true,
//        "active": true,                      // at most one; else the last layer is active
//        "shapes": [ ... ]}                   // in creation order, the oldest first
//     ]
//   }
//
// Coordinates are [x, y] on the page: the lower-left corner is [0, 0] and y grows upwards.
// A shape is an object with a "kind" and, for every kind but "group", optional "outline" and "fill":
//   "rectangle": "x", "y" (lower-left corner), "width", "height";
//                or "upperLeft", "across", "down" (the corner and the two edge vectors)
//                optional "cornerRadii": [upper-left, upper-right, lower-right, lower-left]
//   "ellipse":   "center", "radiusX", "radiusY" or "axisU", "axisV" (the vectors to angle 0 and 90);
//                optional "startAngle", "endAngle" (degrees, an arc counter-clockwise from start to
//                end; the default is the full ellipse), "pie"
//   "line":      "from", "to" (read as a curve of one straight segment, written back as a curve)
//   "curve":     "subPaths": [{"start": [x, y], "closed": bool, "segments": [...]}]; a segment is
//                {"to": p} straight or {"c1": p, "c2": p, "to": p} cubic; a closed sub-path's last
//                segment ends at its start
//   "text":      "at" (left end of the baseline), "text", optional "font" ("Arial"), "size"
//                (points, 12); optional "em", "up" (the baseline vector and the one across it, one
//                em long each) for turned or mirrored text
//   "picture":   "file" (a PNG or TIFF, named relative to the document's folder), "x", "y" (lower-left
//                corner), "width", "height"; or "upperLeft", "across", "down" (the raster's top-left
//                corner and the page vectors of its top and left edges); no outline or fill
//   "group":     "shapes": [...]
//   "table":     "x", "y" (lower-left corner), "columns" (their widths, from the left), "rows" (their
//                heights, from the top), optional "cells" (per row from the top, the texts of its
//                cells from the left; "" for an empty cell); or "shapes": [...], its pieces as
//                they are (how a table is written back). Breaking a table apart gives its pieces:
//                the border lines, horizontal ones from the top, each from left to right, then
//                vertical ones from the left, each from bottom to top, then a text per filled cell
// A layer's own shapes may carry "selected": n (1, 2, ...): the selection, in that order.
// "outline": "none" or {"width": length, "color": colour, "dashes": [[dash, gap], ...]} (dash and
//            gap in outline widths); a missing outline is the host's thin solid black one
// "fill":    "none" or a colour; texts are filled black without outline unless told otherwise
// colour:    {"cmyk": [c, m, y, k]} (0-100), {"rgb": [r, g, b]} (0-255), or
//            {"model": code, "components": [4 integers]} for the host's other colour models
// Unknown fields and fields given twice are errors, so a misspelt name never passes unnoticed.
// Groups nest at most kMaxGroupDepth deep.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostsim/application.h"

namespace hostsim {

// A document file that cannot be read. The message names the place: a JSON pointer
// ("/layers/2/shapes/0/kind: unknown shape kind \"blob\"") or, for a syntax error, the line,
// column and byte.
class DocumentFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kMaxGroupDepth = 100;

// A document file read and checked in full, not yet opened: lengths in inches.
struct LayerContent {
  std::u16string name;
  bool printable = true, visible = true, editable = true, active = false;
  std::vector<std::shared_ptr<Shape>> shapes;
};
struct DocumentContent {
  double pageWidth = 0, pageHeight = 0;
  std::vector<LayerContent> layers;
  std::vector<std::shared_ptr<Shape>> selection;  // in selection order
};

// A document's text, a piece at a time: reading never holds the whole text, nor a tree of it.
class DocumentText {
 public:
  virtual ~DocumentText() = default;
  // The next piece, empty at the end of the text; valid until the next call.
  virtual std::string_view Next() = 0;
  // Back to the start. Reading looks at the text again only for the words, line and column of a
  // syntax fault, and when the unit of the lengths ("units") follows the layers and is not
  // millimetres or a fault lies among them.
  virtual void Rewind() = 0;
};

// A document file, read in pieces of `pieceBytes`; one that cannot be read again from its start
// (a pipe) is kept as it is read. Throws std::system_error when the file cannot be opened or read.
class DocumentFile : public DocumentText {
 public:
  explicit DocumentFile(const std::filesystem::path& file, std::size_t pieceBytes = std::size_t{1} << 16);
  ~DocumentFile() override;
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;
  std::string_view Next() override;
  void Rewind() override;

 private:
  std::vector<char> piece_;
  int fd_;
  bool seekable_;
  std::string kept_;          // what a pipe gave so far
  std::size_t keptGiven_ = 0;  // of it, since the last Rewind
};

// Reads and checks the whole text, shape by shape as the text goes; throws DocumentFormatError on
// any fault. Picture files are read from `folder` (the document's own folder).
DocumentContent ParseDocumentJson(DocumentText& text, const std::filesystem::path& folder = {});
// The same for a text in memory.
DocumentContent ParseDocumentJson(std::string_view text, const std::filesystem::path& folder = {});
// The same for a text handed over, which is released once it has been read.
DocumentContent ParseDocumentJson(std::string&& text, const std::filesystem::path& folder = {});

// Opens the content as a document of the application (Application::OpenDocument, so interface
// and page coordinates agree); the content's shapes move into it.
std::shared_ptr<Document> OpenDocumentContent(Application& app, DocumentContent&& content);

// Both: the application is untouched when the text has a fault.
std::shared_ptr<Document> ReadDocumentJson(Application& app, std::string_view text,
                                           const std::filesystem::path& folder = {});

// The document's active page in the same format, in millimetres (rounded to a nanometre); reads
// back to the same page, except for a text's language and creation values, which are not kept.
// The selection is written with its shapes; picture files are named relative to `folder` where
// they can be.
std::string WriteDocumentJson(const Document& document, const std::filesystem::path& folder = {});

}  // namespace hostsim
