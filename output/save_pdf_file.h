#pragma once
// Save Pdf File: asks for a file name and publishes the active document there as PDF; the
// edition's rules name the PDF and say what follows (the tail PDF of a two-mark page, or nothing).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class CVGAppPlugin;

// The file-name buffer of the save dialog: 260 UTF-16 units, NUL included.
inline constexpr std::size_t kPdfPathUnits = 260;

// The path with the extension of its last component (from its last dot) replaced by `ending`;
// null when the result does not fit the file-name buffer.
std::optional<std::u16string> ReplaceExtension(std::u16string_view path, std::u16string_view ending);
// Names that replace the extension: "a.plt" gives "a.pdf", and the tail PDF of "a.pdf" is
// "a_tail.pdf".
std::optional<std::u16string> PdfPathReplacingExtension(std::u16string_view chosen);
// Names that keep the chosen one whole: "a" gives "a.pdf", "a.pdf" gives "a.pdf.pdf".
std::optional<std::u16string> PdfPathAppendingExtension(std::u16string_view chosen);
std::optional<std::u16string> TailPdfPath(std::u16string_view pdfPath);

// Handler of Save Pdf File. Cancel, or a name that does not fit the buffer, publishes nothing.
void OnSavePdfFile(CVGAppPlugin& plugin);

// After the chosen PDF: when the Mark layer holds exactly two marks, the tail PDF beside it.
void PublishTailPdfForTwoMarks(CVGAppPlugin& plugin, std::u16string_view pdfPath);
// The tail PDF: a temporary document as wide as the user's page and twice the top blank high,
// marked by Add Mark Circle, published with the fixed PDF settings and closed again. It is
// closed also when a step after its creation fails, so the user's document is active again.
void PublishTailPdf(CVGAppPlugin& plugin, std::u16string_view tailPath);
