#pragma once
// A small edition of the tests' own: Velmora's settings file with the one key TOP_BLANK, the
// commands and window hook given, and no About texts, job code, print tables or PDF rules.
#include <span>

#include "plugin/edition.h"
#include "plugin/vgapp_plugin.h"

inline constexpr SettingKey kTopBlankKey[] = {{u"TOP_BLANK", 260, u"9", &CVGAppPlugin::TOP_BLANK}};

inline EditionDescription TestEdition(const char16_t* barName, const char16_t* buttonCategory,
                                      std::span<const CommandDescription> commands,
                                      void (*closeWindows)(CVGAppPlugin&) = nullptr) {
  return EditionDescription{
      .barName = barName,
      .buttonCategory = buttonCategory,
      .commands = commands,
      .settingsPath = u"C:\\Users\\Public\\Documents\\Pirelon.ini",
      .settingsSection = u"Pirelon",
      .settingsFileName = u"Pirelon.ini",
      .settingKeys = kTopBlankKey,
      .sharedFolders = {},
      .editorProgram = "Plugins64\\Dastrel.exe",
      .aboutCaption = u"",
      .aboutPrefix = u"",
      .closeWindows = closeWindows,
      .qrCodeGeometry = nullptr,
      .printOutStates = {},
      .publishStates = {},
      .pdfFile = {},
      .buildPlotText = nullptr,
  };
}
