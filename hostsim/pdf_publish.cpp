/*
 * Publishes a whole document as one PDF through cairo's stream surface. The target is checked
 * first, then every page is drawn into a ReplacementFile, which is committed only after cairo has
 * finished the stream without an error of its own. Each PDF page takes its page's size in points,
 * and only layers that are both printable and visible are drawn. Failures from cairo or from the
 * file system all leave as PdfPublishError naming the file.
 */
#include "hostsim/pdf_publish.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>
#include <string>

#include "hostsim/cairo_png.h"
#include "hostsim/page_drawing.h"
#include "platform/replacement_file.h"
#include "platform/utf8.h"

namespace hostsim {

namespace {

constexpr double kPointsPerInch = 72.0;
// Outlines thinner than this (in points) would vanish in a viewer; the host's hairline.
constexpr double kHairlinePoints = 0.1;

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what) {
  throw PdfPublishError("cannot publish " + file.string() + ": " + what);
}

// Gives an empty string when the option is absent, holds something other than UTF-16 text, or does
// not convert; an empty author means no metadata is set.
std::string Author(const Document& document) {
  const auto option = document.pdfOptions.find(kPdfAuthorOption);
  if (option == document.pdfOptions.end()) return {};
  const auto* text = std::get_if<std::u16string>(&option->second);
  return text ? Utf16ToUtf8(*text).value_or("") : std::string();
}

// The file counts as read-only only when none of owner, group or others may write it. A missing
// file passes, and so does one whose status cannot be read, since it then counts as not existing.
void CheckTarget(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(file.parent_path(), ec)) Fail(file, "the folder does not exist");
  const fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) Fail(file, "a folder of that name is in the way");
  constexpr auto kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if (fs::exists(status) && (status.permissions() & kWrite) == fs::perms::none) Fail(file, "the file is read-only");
}

void DrawPages(cairo_surface_t* surface, const Document& document, const std::filesystem::path& file) {
  ContextPtr cr(cairo_create(surface));
  for (const auto& page : document.pages) {
    // Set before anything is drawn on each page, so every page, the first included, takes its own
    // size.
    cairo_pdf_surface_set_size(surface, page->width * kPointsPerInch, page->height * kPointsPerInch);
    DrawPage(cr.get(), *page,
             {kPointsPerInch, kHairlinePoints, [](const Layer& layer) { return layer.printable && layer.visible; }});
    cairo_show_page(cr.get());
  }
  // A cairo error stays on the context once it happens, so one check after the loop catches a
  // failure on any page.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) Fail(file, cairo_status_to_string(cairo_status(cr.get())));
}

// Returning WRITE_ERROR makes cairo stop writing; the reason stays with the replacement file for
// Commit to report.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<ReplacementFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                       : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

void WriteDocumentPdf(const Document& document, const std::filesystem::path& file) {
  if (document.pages.empty()) Fail(file, "the document has no page");
  CheckTarget(file);
  try {
    ReplacementFile out(file);
    {
      const Page& first = *document.pages.front();
      SurfacePtr surface(cairo_pdf_surface_create_for_stream(
          WriteToFile, &out, first.width * kPointsPerInch, first.height * kPointsPerInch));
      if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        Fail(file, cairo_status_to_string(cairo_surface_status(surface.get())));
      if (const std::string author = Author(document); !author.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, author.c_str());
      DrawPages(surface.get(), document, file);
      cairo_surface_finish(surface.get());
      const cairo_status_t finished = cairo_surface_status(surface.get());
      // A failed write is told by Commit, with the system's reason.
      if (finished != CAIRO_STATUS_SUCCESS && finished != CAIRO_STATUS_WRITE_ERROR)
        Fail(file, cairo_status_to_string(finished));
    }
    out.Commit();
  } catch (const std::system_error& e) {
    Fail(file, e.code().message());
  }
}

}  // namespace hostsim
