/*
 * Turns a symbol's module grid into rectangles in page inches; one module is size divided by the
 * module count.
 */
#include "marks/qr_code_geometry.h"

#include "marks/qr_symbol.h"

std::vector<MarkRectangle> QRModuleSquares(const QRSymbol& symbol, Point2D corner, double size) {
  const int n = symbol.width();
  const double m = size / n;
  std::vector<MarkRectangle> squares;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      if (!symbol.IsDark(r, c)) continue;
      // y goes up, so row r lies r modules below the corner; for example size 1 and 25 modules put
      // row 2's top at corner.y - 0.08.
      const double left = c * m + corner.x, top = corner.y - r * m;
      squares.push_back({.left = left, .top = top, .right = left + m, .bottom = top - m});
    }
  }
  return squares;
}
