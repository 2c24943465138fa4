/*
 * Holds the two fixed tables of layer names and chooses between them by the language code from the
 * settings.
 */
#include "plugin/layer_names.h"

#include <cstring>

const LayerNames kEnglishLayerNames{"Assist Layer", "Mark Layer", "Extra Layer",
                                    "QR:",          "Cut Layer",  "Crease Layer"};

// GBK bytes.
const LayerNames kChineseLayerNames{
    "\xB8\xA8\xD6\xFA\xB2\xE3",  // 辅助层
    "\xB1\xEA\xBC\xC7\xB2\xE3",  // 标记层
    "\xB8\xBD\xBC\xD3\xB2\xE3",  // 附加层
    "\xB6\xFE\xCE\xAC\xC2\xEB:",  // 二维码:
    "\xC7\xD0\xB8\xEE\xB2\xE3",  // 切割层
    "\xD1\xB9\xBA\xDB\xB2\xE3",  // 压痕层
};

const LayerNames& LayerNamesForLanguage(const char* language) {
  // The comparison is exact and case-sensitive, so "cn" gets the English names; language must be
  // NUL-terminated.
  return std::strcmp(language, "CN") == 0 ? kChineseLayerNames : kEnglishLayerNames;
}
