/*
 * Owns a libqrencode symbol; width and IsDark need the symbol to exist.
 */
#include "marks/qr_symbol.h"

QRSymbol::QRSymbol(const std::string& text)
    : code_(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_H, QR_MODE_8, 1)) {}

void QRSymbol::Release::operator()(QRcode* code) const { QRcode_free(code); }

int QRSymbol::width() const { return code_->width; }

bool QRSymbol::IsDark(int row, int column) const {
  // Bit 0 of each module's byte marks it dark.
  return (code_->data[row * code_->width + column] & 1) != 0;
}
