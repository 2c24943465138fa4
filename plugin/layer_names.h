#pragma once
// The names of the plug-in's layers, as narrow text in the ANSI code page: English, and
// Chinese stored as GBK bytes (they reach the host intact only where the code page is 936).

struct LayerNames {
  const char* assist;
  const char* mark;
  const char* extra;
  const char* qrLabelPrefix;
  const char* cut;
  const char* crease;
};

extern const LayerNames kEnglishLayerNames;
extern const LayerNames kChineseLayerNames;

// The Chinese names exactly for "CN", the English ones for any other code.
const LayerNames& LayerNamesForLanguage(const char* language);
