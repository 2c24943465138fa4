#include "editions/quenrix/quenrix_qr_code_geometry.h"

#include "plugin/vgapp_plugin.h"

namespace {

// Points per millimetre of code: the label's size at a 1 mm code.
constexpr double kLabelSizePerMm = 0.4921259842519685;

}  // namespace

QRCodeGeometry QuenrixQRCodeGeometry(const CVGAppPlugin& p) {
  const double s = p.QR_SIZE;
  const double left = p.LEFT_BLANK + p.QR_DIST_X;
  const double top = (p.pageHeight - p.TOP_BLANK) - p.QR_DIST_Y;
  return {
      .size = s,
      .labelSize = static_cast<float>(s * 25.4 * kLabelSizePerMm),
      .first = {.corner = {left, top}, .label = {left + kQRLabelInset, (top - s) - kQRLabelBelow}},
      .second = std::nullopt,
  };
}
