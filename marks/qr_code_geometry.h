#pragma once
// Where a QR job code lies on the page, as plain values: host page coordinates in inches, the
// page's lower-left corner at (0, 0), y up. Nothing here calls the host.
#include <optional>
#include <vector>

#include "marks/mark_geometry.h"
#include "plugin/units.h"

class CVGAppPlugin;
class QRSymbol;

struct QRCodePlace {
  Point2D corner;  // the code's upper-left corner
  Point2D label;   // the anchor of the job number below it
};

// One edition's layout of the job code: every code is `size` square; a second code, where the
// edition has one, has its label turned upside down.
struct QRCodeGeometry {
  double size = 0;
  float labelSize = 0;
  QRCodePlace first;
  std::optional<QRCodePlace> second;
};

// The label's anchor lies this far right of the code's left edge and below its bottom edge.
inline constexpr double kQRLabelInset = Millimetres(0.5);
inline constexpr double kQRLabelBelow = Millimetres(1.5);

// One square per dark module of the symbol, row by row from the top, each row from the left;
// the code spans `size` from its upper-left corner.
std::vector<MarkRectangle> QRModuleSquares(const QRSymbol& symbol, Point2D corner, double size);
