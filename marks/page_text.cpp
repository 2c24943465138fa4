/*
 * Wraps the layer's CreateText and turns the narrow text and the font name into BSTRs for the
 * host.
 */
#include "marks/page_text.h"

namespace {

constexpr LONG kSimplifiedChinese = 2052;
constexpr const char16_t* kTextFont = u"Consolas";

}  // namespace

HostShapePtr CreatePageText(HostLayer& layer, double x, double y, const char* text, float size) {
  return layer.CreateText(x, y, _bstr_t(text), kSimplifiedChinese, 0, _bstr_t(kTextFont), size, 0, 0, 0, 0);
}
