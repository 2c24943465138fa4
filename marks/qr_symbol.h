#pragma once
// A QR symbol from libqrencode: the smallest version that holds the text, error correction H,
// 8-bit mode, case-sensitive. Released with the object.
#include <qrencode.h>

#include <memory>
#include <string>

class QRSymbol {
 public:
  explicit QRSymbol(const std::string& text);
  // False when the library made no symbol.
  explicit operator bool() const { return code_ != nullptr; }
  // Modules along one side.
  int width() const;
  // Row 0 is the top, column 0 the left.
  bool IsDark(int row, int column) const;

 private:
  struct Release {
    void operator()(QRcode* code) const;
  };
  std::unique_ptr<QRcode, Release> code_;
};
