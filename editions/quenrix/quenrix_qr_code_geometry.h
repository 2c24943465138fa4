#pragma once
// Where the second edition puts its one QR job code.
#include "marks/qr_code_geometry.h"

// Inside the top-left right-angle mark: QR_DIST_X right of and QR_DIST_Y below the blank
// frame's top-left corner; the label grows with the code (4.92126 at 10 mm).
QRCodeGeometry QuenrixQRCodeGeometry(const CVGAppPlugin& plugin);
