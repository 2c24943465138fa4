// Pictures and the selection in the document file: read, drawn on the page picture, written back
// and read again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "hostsim/cairo_png.h"
#include "hostsim/document_json.h"
#include "hostsim/page_render.h"
#include "hostsim/raster.h"
#include "png_reader.h"

namespace hostsim {
namespace {

namespace fs = std::filesystem;
constexpr double kMm = 1.0 / 25.4;

// Reads the file's every byte in binary mode, so a PNG's bytes arrive with no newline translation
// and can be cut or altered before being written back.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets a fresh temporary folder holding art/swatch.tif and its own Application, so
// pictures, selections and written files never carry over from one test to another.
class DocumentPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX of the string in place through data(), so afterwards the string
    // names the folder it made.
    std::string pattern = (fs::temp_directory_path() / "tavro-pictures-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "art");
    // 4 x 2 pixels: the left half black, the right half red; written as a TIFF of 100 dpi.
    Raster r(4, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        std::uint8_t* p = r.Pixel(x, y);
        // The first byte is red: 0 in columns 0 and 1 and 255 in columns 2 and 3, with green and
        // blue 0 and the last byte 255. The picture is therefore black on the left and red on the
        // right.
        p[0] = x < 2 ? 0 : 255;
        p[1] = p[2] = 0;
        p[3] = 255;
      }
    WriteTiffRgb(r, dir_ / "art" / "swatch.tif", 100);
  }
  // Removes the folder together with everything a test wrote into it, including page.png and the
  // out folder.
  void TearDown() override { fs::remove_all(dir_); }

  // Wraps the shapes in a 100 x 50 page with one layer named Art and reads them into app_, so any
  // selection lands on app_. A picture's relative file name is resolved from dir_.
  std::shared_ptr<Document> Open(const std::string& shapes) {
    return ReadDocumentJson(*app_, R"({"page": {"width": 100, "height": 50}, "layers": [{"name": "Art", "shapes": [)" +
                                       shapes + "]}]}",
                            dir_);
  }

  std::shared_ptr<Application> app_ = Application::Create();
  fs::path dir_;
};

TEST_F(DocumentPictures, APictureIsPlacedSizedAndDrawn) {
  // x, y, width and height are millimetres, and y is the picture's bottom edge, as the box's
  // bottom below shows.
  auto document = Open(R"({"kind": "picture", "file": "art/swatch.tif", "x": 10, "y": 20, "width": 40, "height": 20})");
  const Shape& picture = *document->activePage->layers[0]->shapes[0];
  ASSERT_EQ(picture.kind, ShapeKind::Picture);
  // The enumerator's underlying value is checked as well, so renumbering ShapeKind would fail
  // here.
  EXPECT_EQ(static_cast<LONG>(picture.kind), 5);
  const Box box = picture.BoundingBox();
  EXPECT_NEAR(box.left, 10 * kMm, 1e-12);
  EXPECT_NEAR(box.bottom, 20 * kMm, 1e-12);
  EXPECT_NEAR(box.Width(), 40 * kMm, 1e-12);
  EXPECT_NEAR(box.Height(), 20 * kMm, 1e-12);
  // A picture gets no outline, so only its pixels are drawn on the page.
  EXPECT_EQ(picture.outline.kind, kOutlineNone);

  // 4 pixels a millimetre: the black half from x 10 to 30 mm, the red one to 50 mm; y 20 to 40 mm
  // up from the bottom is 40 to 120 pixels down from the top.
  WritePagePng(*document->activePage, dir_ / "page.png");
  const PngImage png(dir_ / "page.png");
  // A 100 x 50 mm page at 4 px/mm is 400 x 200 pixels. The picture spans columns 40 to 200 and
  // rows 200 - 80 = 120 up to 200 - 160 = 40. So (80, 80) is black, (160, 80) is red, and column
  // 30 and row 30 fall outside it.
  EXPECT_EQ(png.At(80, 80), (Rgb8{0, 0, 0}));
  EXPECT_EQ(png.At(160, 80), (Rgb8{255, 0, 0}));
  EXPECT_EQ(png.At(30, 80), (Rgb8{255, 255, 255}));
  EXPECT_EQ(png.At(80, 30), (Rgb8{255, 255, 255}));
}

TEST_F(DocumentPictures, PicturesAndTheSelectionSurviveTheRoundTrip) {
  // The numbers in "selected" give the order of the selection. The picture is placed by its
  // upper-left corner and by the vectors of its top and left edges rather than by a box.
  auto document = Open(R"({"kind": "rectangle", "x": 1, "y": 1, "width": 5, "height": 5, "selected": 2},
                          {"kind": "picture", "file": "art/swatch.tif", "upperLeft": [10, 40], "across": [0, -20],
                           "down": [-30, 0], "selected": 1},
                          {"kind": "line", "from": [0, 0], "to": [9, 9]})");
  const auto& shapes = document->activePage->layers[0]->shapes;
  // The picture, marked 1, comes first and the rectangle, marked 2, comes second, whatever their
  // order on the layer. The line has no mark and stays out of the selection.
  ASSERT_EQ(app_->selection().size(), 2u);
  EXPECT_EQ(app_->selection()[0], shapes[1]);
  EXPECT_EQ(app_->selection()[1], shapes[0]);

  // Written into another folder, the picture is named from there.
  fs::create_directories(dir_ / "out");
  // Writing for the out folder turns the picture's file into a path relative to that folder, hence
  // ../art.
  const std::string written = WriteDocumentJson(*document, dir_ / "out");
  EXPECT_NE(written.find("\"../art/swatch.tif\""), std::string::npos) << written;
  auto other = Application::Create();
  // Reading into a second Application keeps its selection apart from app_'s, so the checks below
  // see only what the text carries.
  auto reread = ReadDocumentJson(*other, written, dir_ / "out");
  // Writing the reread document must give the same text, so nothing is lost or reordered on the
  // way round.
  EXPECT_EQ(WriteDocumentJson(*reread, dir_ / "out"), written);
  ASSERT_EQ(other->selection().size(), 2u);
  EXPECT_EQ(other->selection()[0]->kind, ShapeKind::Picture);
  EXPECT_EQ(other->selection()[1]->kind, ShapeKind::Rectangle);
  const auto& turned = reread->activePage->layers[0]->shapes[1]->picture();
  EXPECT_EQ(turned.raster->width, 4);
  // Corner 0 is upperLeft at x 10 mm. Corner 1 is upperLeft plus across: [10, 40] + [0, -20] =
  // [10, 20], which gives y 20 mm.
  EXPECT_NEAR(turned.Corners()[0].x, 10 * kMm, 1e-9);
  EXPECT_NEAR(turned.Corners()[1].y, 20 * kMm, 1e-9);  // the top edge runs down the page
}

// Each case must be refused with a DocumentFormatError whose message contains the expected text,
// whether that is the field's place in the document, the file's path or both.
TEST_F(DocumentPictures, FaultsNameTheirPlace) {
  struct Bad {
    std::string shapes;
    std::string message;
  };
  // A file named as a PNG that holds only text, for the case that is neither format.
  std::ofstream(dir_ / "text.png") << "hello";
  // A whole PNG, the same cut short, and the same with one byte of its pixel data changed.
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 20));
  // Cairo writes a genuine 40 x 20 PNG, from which the cut, damaged and huge files below are made.
  ASSERT_EQ(cairo_surface_write_to_png(surface.get(), (dir_ / "whole.png").c_str()), CAIRO_STATUS_SUCCESS);
  const std::string png = ReadBytes(dir_ / "whole.png");
  std::ofstream(dir_ / "cut.png", std::ios::binary) << png.substr(0, png.size() / 2);
  std::string damaged = png;
  ASSERT_NE(damaged.find("IDAT"), std::string::npos);
  // Six bytes from the start of the chunk type lies inside the IDAT data; XOR with 0x55 changes
  // bits there while the file keeps its full length.
  damaged[damaged.find("IDAT") + 6] ^= 0x55;
  std::ofstream(dir_ / "damaged.png", std::ios::binary) << damaged;
  // A header that tells of 20000 x 20000 pixels: refused before anything is decoded.
  std::string huge = png;
  // In a PNG, bytes 16 to 23 are the IHDR width and height as big-endian 32-bit numbers. 0x4e20 is
  // 20000, so each dimension becomes 20000.
  huge.replace(16, 8, std::string("\0\0\x4e\x20\0\0\x4e\x20", 8));
  std::ofstream(dir_ / "huge.png", std::ios::binary) << huge;
  // Builds a 1 x 1 mm picture at the origin that names the given file, so only the file can be at
  // fault.
  auto pictureIn = [](const std::string& file) {
    return R"({"kind": "picture", "file": ")" + file + R"(", "x": 0, "y": 0, "width": 1, "height": 1})";
  };
  // The messages are matched as substrings. Two rectangles marked 1 are reported at the second
  // shape. Numbering must start from 1. A shape inside a group may not carry "selected" at all.
  const Bad cases[] = {
      {pictureIn("none.tif"), "/layers/0/shapes/0/file: " + (dir_ / "none.tif").string() +
                                  ": cannot be opened: No such file or directory"},
      {pictureIn("cut.png"), (dir_ / "cut.png").string() + ": damaged or incomplete PNG"},
      {pictureIn("damaged.png"), (dir_ / "damaged.png").string() + ": damaged or incomplete PNG"},
      {pictureIn("huge.png"), (dir_ / "huge.png").string() + ": the picture is too large"},
      {pictureIn("art"), (dir_ / "art").string() + ": cannot be read: Is a directory"},
      {R"({"kind": "picture", "file": "text.png", "x": 0, "y": 0, "width": 1, "height": 1})", "neither a PNG nor a TIFF"},
      {R"({"kind": "picture", "file": "art/swatch.tif", "x": 0, "y": 0, "width": 0, "height": 1})", "/width"},
      {R"({"kind": "rectangle", "x": 0, "y": 0, "width": 1, "height": 1, "selected": 1},
          {"kind": "line", "from": [0, 0], "to": [1, 1], "selected": 1})", "/layers/0/shapes/1/selected"},
      {R"({"kind": "line", "from": [0, 0], "to": [1, 1], "selected": 0})", "must be from 1"},
      {R"({"kind": "group", "shapes": [{"kind": "line", "from": [0, 0], "to": [1, 1], "selected": 1}]})",
       "/shapes/0/selected: unknown field"},
  };
  // Every case opens a fresh document. ADD_FAILURE records a case that was accepted and lets the
  // loop go on to the remaining cases.
  for (const Bad& c : cases) {
    try {
      Open(c.shapes);
      ADD_FAILURE() << "accepted: " << c.shapes;
    } catch (const DocumentFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Even the case whose rectangle was marked before the line failed leaves nothing selected, so a
  // refused document selects nothing.
  EXPECT_TRUE(app_->selection().empty());
}

}  // namespace
}  // namespace hostsim
