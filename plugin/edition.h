#pragma once
// What sets one edition of the plug-in apart from the other, as plain data: its command bar and
// commands, its settings file and the keys in it, its About box. The shared code in plugin/
// reads only this; a second edition is a second table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/wintypes.h"
#include "plugin/about_box.h"

class CVGAppPlugin;
class PlotTextOut;
struct QRCodeGeometry;

using CommandHandler = void (*)(CVGAppPlugin& plugin);

struct CommandDescription {
  const char16_t* identifier;  // compared exactly, case-sensitive
  const char16_t* caption;     // also the tooltip
  // Relative to the host's program folder; null when the button has no bitmap.
  const char16_t* bitmap;
  // When set, chooses the bitmap from the settings just read (null result: no bitmap call).
  const char16_t* (*bitmapFromSettings)(const CVGAppPlugin& plugin);
  CommandHandler handler;
  bool reloadsSettings;  // LoadSettings runs right before the handler
  bool needsActivePage;  // the dispatch runs the handler only when HasActivePage holds
};

// The settings field a key is read into and written from; its type decides the conversion:
// text for LANGUAGE, millimetres to inches for doubles, atoi for the integers (cut to the
// field's width), a switch for bools.
using LanguageField = char (CVGAppPlugin::*)[8];
using SettingField = std::variant<LanguageField, double CVGAppPlugin::*, bool CVGAppPlugin::*,
                                  std::int32_t CVGAppPlugin::*, std::int16_t CVGAppPlugin::*,
                                  std::uint8_t CVGAppPlugin::*>;

enum class SettingsLoadPoint { BeforeButtons, Last };

enum class SwitchRule {
  Positive,  // on when the integer is greater than 0
  NonZero,   // on when the integer is not 0
};

// A length below `below` (mm) becomes `low`, anything else `high`.
struct LengthSnap {
  double below;
  double low;
  double high;
};

// How an integer setting is cut before its limits apply: to the field's own width, or to a
// signed 16-bit number whatever the field (so 300 stays 300 and is then limited, where a byte
// field alone would make it 44).
enum class IntegerCut { FieldWidth, Signed16 };

struct SettingKey {
  const char16_t* key;
  std::size_t chars;  // read buffer in UTF-16 units, NUL included
  const char16_t* defaultText;
  SettingField field;
  SwitchRule switchRule = SwitchRule::Positive;
  // Limits in the key's own unit (millimetres for lengths), applied after the conversion.
  std::optional<double> lowest = std::nullopt;
  std::optional<double> highest = std::nullopt;
  std::optional<LengthSnap> snap = std::nullopt;
  IntegerCut cut = IntegerCut::FieldWidth;
};

// One row of a print-state table: the plug-in object's field holding the layer's name and the
// value handed to HostLayer::SetPrintable (1 or 0).
struct LayerPrintState {
  const char* CVGAppPlugin::*layerName;
  VARIANT_BOOL printable;
};

struct LayerPrintTable {
  std::span<const LayerPrintState> rows;  // applied in order; a missing layer is passed over
  bool firstLayerRequired;                // without the first row's layer no flag changes
};

// Save Pdf File: its dialog, the PDF's name, and what follows the publish.
struct PdfFileRules {
  const char16_t* dialogTitle;  // null: the dialog's own title
  DWORD dialogFlags;
  // The PDF path for the name chosen in the dialog; null when it does not fit the path buffer.
  std::optional<std::u16string> (*pdfPath)(std::u16string_view chosen);
  // Runs after the chosen PDF is written (null: nothing more).
  void (*afterPublish)(CVGAppPlugin& plugin, std::u16string_view pdfPath);
};

// Save Plt File: its dialog and the plot file's name.
struct PltFileRules {
  const char16_t* dialogTitle;  // null: the dialog's own title
  DWORD dialogFlags;
  // The plot file's path for the name chosen in the dialog; null when it does not fit the path
  // buffer.
  std::optional<std::u16string> (*pltPath)(std::u16string_view chosen);
};

struct EditionDescription {
  const char16_t* barName;
  const char16_t* buttonCategory;  // lower-case 8-4-4-4-12 GUID text
  std::span<const CommandDescription> commands;

  const char16_t* settingsPath;     // Windows path of the settings file
  const char16_t* settingsSection;  // the file's base name
  const char16_t* settingsFileName; // searched for in window titles by Config Args
  std::span<const SettingKey> settingKeys;

  std::span<const char16_t* const> sharedFolders;  // created at load when missing, in order
  const char* editorProgram;                        // relative to the host's program folder

  const char16_t* aboutCaption;
  const char16_t* aboutPrefix;  // followed by the build date's eight digits

  // Closes the edition's modeless windows; runs at unload and when the object goes away.
  void (*closeWindows)(CVGAppPlugin& plugin);

  // When the load reads the settings file: before the buttons are added (their faces may
  // depend on it), or as its very last step, also after a host failure ended the registration.
  SettingsLoadPoint settingsLoad = SettingsLoadPoint::BeforeButtons;
  // The About box's date text made from the compiler's date ("Nov  2 2024").
  std::u16string (*aboutDate)(std::string_view compilerDate) = ReleaseDateDigits;
  // Sets the construction values in which this edition differs from the record's own.
  void (*setConstructionValues)(CVGAppPlugin& plugin) = nullptr;
  // Where the QR job code goes and how large its label is, from the settings and the page size
  // just read; the drawers in marks/qr_job_code.h are shared (marks/qr_code_geometry.h). Null:
  // the edition places no job code.
  QRCodeGeometry (*qrCodeGeometry)(const CVGAppPlugin& plugin) = nullptr;
  // Create Outline and Add QR Code end with a 1 mm line drawn and deleted on the start layer,
  // after the refresh.
  bool drawingTouchesStartLayer = true;
  LayerPrintTable printOutStates = {};  // Set Print Out
  LayerPrintTable publishStates = {};   // every publish of the page as PDF
  PdfFileRules pdfFile = {};
  // Appends the whole plot file of the active page to out (Save Plt File's, and Send Extra's
  // "RORADIZ.plt").
  void (*buildPlotText)(CVGAppPlugin& plugin, PlotTextOut& out) = nullptr;
  PltFileRules pltFile = {};
};
