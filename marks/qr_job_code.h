#pragma once
// The QR job code on the active page: the next job number from the counter, every old job layer
// removed, a new job layer named the QR prefix and the number (left not editable) with the
// code's dark modules as filled squares and the number printed below. Where the codes go comes
// from the edition (EditionDescription::qrCodeGeometry; an edition without one places nothing). Nothing is drawn when the counter cannot
// move on or the number cannot be encoded. Host failures raise _com_error; batch mode is switched
// off again on the way out.
class CVGAppPlugin;

// One code, beside the top-left mark.
void DrawQRCode(CVGAppPlugin& plugin);
// The first code and, where the edition has one, a second with its label turned upside down.
void DrawQRCodeDiagonal(CVGAppPlugin& plugin);
