/*
 * Describes the Quenrix edition as one constant table that the shared plugin code reads. It holds
 * nine commands with their handlers and twenty settings keys with defaults and limits, read from
 * Quenrix.ini. It also holds the layer print flags for Set Print Out and for publishing, the
 * construction values, and the PDF and plot-file hooks. QuenrixEdition hands out that table, and
 * nothing here runs until the shared code calls through its function pointers.
 */
#include "editions/quenrix/quenrix_edition.h"

#include <array>

#include "editions/quenrix/add_mark_rt.h"
#include "editions/quenrix/create_outline_rt.h"
#include "editions/quenrix/plot_file_name.h"
#include "editions/quenrix/quenrix_plot_text.h"
#include "editions/quenrix/quenrix_qr_code_geometry.h"
#include "marks/qr_job_code.h"
#include "output/save_pdf_file.h"
#include "platform/commdlg.h"
#include "plugin/about_box.h"
#include "plugin/command_handlers.h"
#include "plugin/vgapp_plugin.h"

namespace {

using P = CVGAppPlugin;

// clang-format off
constexpr std::array<CommandDescription, 9> kCommands{{
  // identifier            caption               bitmap                            from settings  handler          reload  page
  {u"KVX_AddMarkRt",      u"Add Mark Rt",       u"Plugins64\\AddMarkRt.bmp",      nullptr,       OnAddMarkRt,     true,  true},
  {u"KVX_AddQRCode",      u"Add QR Code",       u"Plugins64\\AddQRCode.bmp",      nullptr,       DrawQRCode,      true,  false},
  {u"KVX_CreateOutline",  u"Create Outline",    u"Plugins64\\CreateOutline.bmp",  nullptr,       OnCreateOutlineRt, true, false},
  {u"KVX_SetPrintOut",    u"Set Print Out",     u"Plugins64\\SetPrintOut.bmp",    nullptr,       OnSetPrintOut,   true,  false},
  {u"KVX_SavePdfFile",    u"Save Pdf File",     u"Plugins64\\SavePdfFile.bmp",    nullptr,       OnSavePdfFile,   true,  false},
  {u"KVX_SavePltFile",    u"Save Plt File",     u"Plugins64\\SavePltFile.bmp",    nullptr,       OnSavePltFile,   true,  false},
  {u"KVX_SendExtra",      u"Send Extra",        u"Plugins64\\SendExtra.bmp",      nullptr,       OnSendExtra,     true,  false},
  {u"KVX_ConfigArgs",     u"Config Args",       u"Plugins64\\ConfigArgs.bmp",     nullptr,       OnConfigArgs,    false, false},
  {u"KVX_AboutPlugin",    u"About This Plugin", u"Plugins64\\AboutPlugin.bmp",    nullptr,       OnAboutPlugin,   false, false},
}};

// Each row gives the key, its character count, the default text and the plugin field, then an
// optional switch rule, lower and upper limits, a length snap and an integer cut. QR_SIZE, for
// instance, is limited to 8 and 12. THRESHOLD is the one row here with IntegerCut::Signed16, which
// Velmora's THRESHOLD row does not carry.
const std::array<SettingKey, 20> kSettingKeys{{
  // key                    chars  default  field                                   switch / limits (mm or plain)
  {u"LANGUAGE",             8,   u"EN",   &P::LANGUAGE},
  {u"TOP_BLANK",            260, u"5",    &P::TOP_BLANK},
  {u"LEFT_BLANK",           260, u"5",    &P::LEFT_BLANK},
  {u"RIGHT_BLANK",          260, u"5",    &P::RIGHT_BLANK},
  {u"BOTTOM_BLANK",         260, u"5",    &P::BOTTOM_BLANK},
  {u"AUTO_SORT_ENABLE",     260, u"0",    &P::AUTO_SORT_ENABLE},
  {u"KNIFE_OFFSET_ENABLE",  260, u"0",    &P::KNIFE_OFFSET_ENABLE},
  {u"KNIFE_OFFSET",         260, u"0.3",  &P::KNIFE_OFFSET},
  {u"CLOSE_OFFSET_ENABLE",  260, u"0",    &P::CLOSE_OFFSET_ENABLE},
  {u"CLOSE_OFFSET",         260, u"0.5",  &P::CLOSE_OFFSET},
  {u"QR_SIZE",              64,  u"10",   &P::QR_SIZE, SwitchRule::Positive, 8, 12},
  {u"QR_DIST_X",            64,  u"1",    &P::QR_DIST_X},
  {u"QR_DIST_Y",            64,  u"1",    &P::QR_DIST_Y},
  {u"OUTLINE_MODE",         64,  u"0",    &P::OUTLINE_MODE},
  {u"THRESHOLD",            64,  u"240",  &P::THRESHOLD, SwitchRule::Positive, 100, 240, {}, IntegerCut::Signed16},
  {u"TRACE_DETAIL",         64,  u"50",   &P::TRACE_DETAIL, SwitchRule::Positive, {}, 99},
  {u"TRACE_SMOOTHING",      64,  u"25",   &P::TRACE_SMOOTHING, SwitchRule::Positive, {}, 99},
  {u"TRACE_CORNERSMOOTH",   64,  u"50",   &P::TRACE_CORNERSMOOTH, SwitchRule::Positive, {}, 99},
  {u"OUTLINE_OFFSET",       64,  u"0",    &P::OUTLINE_OFFSET},
  {u"ONLY_OUTSIDE",         64,  u"0",    &P::ONLY_OUTSIDE, SwitchRule::NonZero},
}};
// clang-format on

// Set Print Out: the cutter's layers do not print, the marks do; the extra and assist layers keep
// whatever flags the user gave them.
constexpr std::array<LayerPrintState, 3> kPrintOutStates{{
    {&P::creaseLayerName, 0},
    {&P::cutLayerName, 0},
    {&P::markLayerName, 1},
}};
// Every publish: only the cutter's layers stay out of the PDF.
constexpr std::array<LayerPrintState, 2> kPublishStates{{
    {&P::creaseLayerName, 0},
    {&P::cutLayerName, 0},
}};

// Where the record's construction values are the first edition's.
void SetQuenrixConstructionValues(CVGAppPlugin& plugin) {
  // The four blanks become 5 mm and the QR distances 1 mm, the same values as the defaults in
  // kSettingKeys.
  plugin.TOP_BLANK = plugin.LEFT_BLANK = plugin.RIGHT_BLANK = plugin.BOTTOM_BLANK = Millimetres(5);
  plugin.QR_DIST_X = Millimetres(1);
  plugin.QR_DIST_Y = Millimetres(1);
}

// Unlike Velmora, this table loads settings at SettingsLoadPoint::Last, sets construction values,
// has no windows to close and shares no folders. Its plot dialog asks before overwriting, while
// its PDF dialog does not.
const EditionDescription kQuenrix{
    .barName = u"Tavro Rt",
    .buttonCategory = u"ab489730-8791-45d2-a825-b78bbe0d6a5d",
    .commands = kCommands,
    .settingsPath = u"C:\\Users\\Public\\Documents\\Quenrix.ini",
    .settingsSection = u"Quenrix",
    .settingsFileName = u"Quenrix.ini",
    .settingKeys = kSettingKeys,
    .sharedFolders = {},
    .editorProgram = "Plugins64\\Dastrel.exe",
    .aboutCaption = u"Tavro co.,ltd.",
    .aboutPrefix = u"Release Date: ",
    .closeWindows = nullptr,
    .settingsLoad = SettingsLoadPoint::Last,
    .aboutDate = CompilerDateText,
    .setConstructionValues = SetQuenrixConstructionValues,
    .qrCodeGeometry = QuenrixQRCodeGeometry,
    // Its outlines end with the refresh.
    .drawingTouchesStartLayer = false,
    .printOutStates = {kPrintOutStates, false},
    .publishStates = {kPublishStates, false},
    // One PDF, no overwrite question: the name gets ".pdf" whatever it ends with.
    .pdfFile = {.dialogTitle = nullptr,
                .dialogFlags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                .pdfPath = PdfPathAppendingExtension,
                .afterPublish = nullptr},
    .buildPlotText = BuildQuenrixPlotText,
    .pltFile = {.dialogTitle = nullptr,
                .dialogFlags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                .pltPath = PlotFilePathAppendingPlt},
};

}  // namespace

// Returns a reference to the namespace-scope table, which lives as long as the program.
const EditionDescription& QuenrixEdition() { return kQuenrix; }
