#pragma once
// The host's PDF publisher: one PDF page per document page, of the page's size, showing the
// layers that print (and are visible) as hostsim/page_drawing.h draws them. Of the document's
// PDF settings only option 03 means something here: it is the PDF's Author; every other option
// is a stored value only.
#include <filesystem>
#include <stdexcept>

#include "hostsim/document.h"

namespace hostsim {

inline constexpr int kPdfAuthorOption = 3;

class PdfPublishError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the file whole or not at all (through a temporary file beside it, which then replaces
// an existing file). Throws PdfPublishError when the folder is missing, the target is a folder
// or read-only, or cairo cannot make the file.
void WriteDocumentPdf(const Document& document, const std::filesystem::path& file);

}  // namespace hostsim
