#include "editions/velmora/velmora_qr_code_geometry.h"

#include "plugin/vgapp_plugin.h"

namespace {

// The sums keep the order in which the first edition has always evaluated them, so that every
// coordinate is the same double.
constexpr double kTurnedLabelAbove = Millimetres(0.25);
const float kVelmoraLabelSize = static_cast<float>(Millimetres(125));

}  // namespace

QRCodeGeometry VelmoraQRCodeGeometry(const CVGAppPlugin& p) {
  const double radius = p.DIAMETER * 0.5, s = p.QR_SIZE;
  const double firstLeft = radius + p.LEFT_BLANK + p.QR_DIST_X;
  const double secondRight = ((p.pageWidth - p.RIGHT_BLANK) - radius) - p.QR_DIST_X;
  const double secondBottom = s * 0.5 + p.BOTTOM_BLANK;
  return {
      .size = s,
      .labelSize = kVelmoraLabelSize,
      .first = {.corner = {firstLeft, ((p.pageHeight - p.TOP_BLANK) + s * 0.5) - p.QR_DIST_Y},
                .label = {firstLeft + kQRLabelInset, (((p.pageHeight - p.TOP_BLANK) - s * 0.5) - p.QR_DIST_Y) - kQRLabelBelow}},
      .second = QRCodePlace{.corner = {secondRight - s, secondBottom + p.QR_DIST_Y},
                            .label = {(secondRight + kQRLabelInset) - s, (secondBottom + p.QR_DIST_Y) + kTurnedLabelAbove}},
  };
}
