#pragma once
// Where the first edition puts its QR job codes.
#include "marks/qr_code_geometry.h"

// The first code right of the top-left mark, the second left of the bottom-right mark, both
// beside their circle's edge; the label size stays at 125/25.4 whatever QR_SIZE holds.
QRCodeGeometry VelmoraQRCodeGeometry(const CVGAppPlugin& plugin);
