/*
 * Describes the Velmora edition as a constant table. It holds ten commands, including the circle
 * marks and the super toolbox, and twenty-seven settings keys read from Pirelon.ini. It also lists
 * two shared folders, uses one layer print table for both Set Print Out and publishing, and
 * supplies the PDF and plot-file hooks. VelmoraEdition hands out the table, and the bench's
 * whole-program run loads this edition and clicks its DAD_SavePltFile command.
 */
#include "editions/velmora/velmora_edition.h"

#include <array>

#include "editions/velmora/velmora_qr_code_geometry.h"
#include "marks/add_mark_circle.h"
#include "editions/velmora/velmora_plot_text.h"
#include "output/save_pdf_file.h"
#include "output/save_plt_file.h"
#include "platform/commdlg.h"
#include "plugin/about_box.h"
#include "plugin/command_handlers.h"
#include "plugin/config_args.h"
#include "toolbox/super_toolbox.h"
#include "plugin/vgapp_plugin.h"

namespace {

using P = CVGAppPlugin;

// clang-format off
constexpr std::array<CommandDescription, 10> kCommands{{
  // identifier            caption               bitmap                               from settings     handler          reload  page
  {u"DAD_AddMarkCircle",  u"Add Mark Circle",   nullptr,                             MarkCircleBitmap, OnAddMarkCircle, true,  false},
  {u"DAD_AddQRCode",      u"Add QR Code",       u"Plugins64\\AddQRCode.bmp",         nullptr,          OnAddQRCode,     true,  false},
  {u"DAD_SavePltFile",    u"Save Plt File",     u"Plugins64\\SavePltFile.bmp",       nullptr,          OnSavePltFile,   true,  false},
  {u"DAD_ConfigArgs",     u"Config Args",       u"Plugins64\\ConfigArgs.bmp",        nullptr,          OnConfigArgs,    false, false},
  {u"DAD_CreateOutline",  u"Create Outline",    u"Plugins64\\CreateOutlineBlue.bmp", nullptr,          OnCreateOutline, true,  false},
  {u"DAD_SavePdfFile",    u"Save Pdf File",     u"Plugins64\\SavePdfFileBlue.bmp",   nullptr,          OnSavePdfFile,   true,  false},
  {u"DAD_SetPrintOut",    u"Set Print Out",     u"Plugins64\\SetPrintOutBlue.bmp",   nullptr,          OnSetPrintOut,   true,  false},
  {u"DAD_SendExtra",      u"Send Extra",        u"Plugins64\\SendExtraBlue.bmp",     nullptr,          OnSendExtra,     true,  false},
  {u"DAD_AboutPlugin",    u"About This Plugin", u"Plugins64\\AboutPlugin.bmp",       nullptr,          OnAboutPlugin,   false, false},
  {u"DAD_SuperToolbox",   u"Vavez Ivavazu",     u"Plugins64\\SuperToolbox.bmp",      nullptr,          OnSuperToolbox,  true,  false},
}};

// Compared with Quenrix, the blanks default to 9 instead of 5, QR_DIST_X to 0.5 and QR_DIST_Y to
// 0. There are extra keys for page segments, the mark point mode, the circle DIAMETER, QR_DIAGONAL
// and PS_HEADER. DIAMETER is the only row with a LengthSnap.
const std::array<SettingKey, 27> kSettingKeys{{
  // key                    chars  default  field                                   switch / limits (mm or plain)
  {u"LANGUAGE",             8,   u"EN",   &P::LANGUAGE},
  {u"TOP_BLANK",            260, u"9",    &P::TOP_BLANK},
  {u"LEFT_BLANK",           260, u"9",    &P::LEFT_BLANK},
  {u"RIGHT_BLANK",          260, u"9",    &P::RIGHT_BLANK},
  {u"BOTTOM_BLANK",         260, u"9",    &P::BOTTOM_BLANK},
  {u"MARK_POINT_MODE",      260, u"0",    &P::MARK_POINT_MODE},
  {u"PAGE_SEG_ENABLE",      260, u"0",    &P::PAGE_SEG_ENABLE},
  {u"PAGE_SEG_LEN",         260, u"0",    &P::PAGE_SEG_LEN},
  {u"PAGE_SEG_OVERCUT",     260, u"0",    &P::PAGE_SEG_OVERCUT},
  {u"AUTO_SORT_ENABLE",     260, u"0",    &P::AUTO_SORT_ENABLE},
  {u"KNIFE_OFFSET_ENABLE",  260, u"0",    &P::KNIFE_OFFSET_ENABLE},
  {u"KNIFE_OFFSET",         260, u"0.3",  &P::KNIFE_OFFSET},
  {u"CLOSE_OFFSET_ENABLE",  260, u"0",    &P::CLOSE_OFFSET_ENABLE},
  {u"CLOSE_OFFSET",         260, u"0.5",  &P::CLOSE_OFFSET},
  {u"DIAMETER",             260, u"5",    &P::DIAMETER, SwitchRule::Positive, {}, {}, LengthSnap{4, 3.5, 5}},
  {u"QR_SIZE",              64,  u"10",   &P::QR_SIZE, SwitchRule::Positive, 8, 12},
  {u"QR_DIST_X",            64,  u"0.5",  &P::QR_DIST_X},
  {u"QR_DIST_Y",            64,  u"0",    &P::QR_DIST_Y},
  {u"QR_DIAGONAL",          64,  u"0",    &P::QR_DIAGONAL},
  {u"PS_HEADER",            64,  u"1",    &P::PS_HEADER},
  {u"OUTLINE_MODE",         64,  u"0",    &P::OUTLINE_MODE},
  {u"THRESHOLD",            64,  u"240",  &P::THRESHOLD, SwitchRule::Positive, 100, 240},
  {u"TRACE_DETAIL",         64,  u"50",   &P::TRACE_DETAIL, SwitchRule::Positive, {}, 99},
  {u"TRACE_SMOOTHING",      64,  u"25",   &P::TRACE_SMOOTHING, SwitchRule::Positive, {}, 99},
  {u"TRACE_CORNERSMOOTH",   64,  u"50",   &P::TRACE_CORNERSMOOTH, SwitchRule::Positive, {}, 99},
  {u"OUTLINE_OFFSET",       64,  u"0",    &P::OUTLINE_OFFSET},
  {u"ONLY_OUTSIDE",         64,  u"0",    &P::ONLY_OUTSIDE, SwitchRule::NonZero},
}};
// clang-format on

constexpr std::array<const char16_t*, 2> kSharedFolders{u"C:\\Users\\Public\\Documents\\Ostrivan",
                                                        u"C:\\Users\\Public\\Documents\\Ostrivan\\QR Jobs"};

// Set Print Out and every publish: the marks print, the cutter's and the helper layers do not.
// Without a Mark layer the page is not one of ours and keeps its flags.
constexpr std::array<LayerPrintState, 5> kPrintStates{{
    {&P::markLayerName, 1},
    {&P::extraLayerName, 1},
    {&P::assistLayerName, 0},
    {&P::creaseLayerName, 0},
    {&P::cutLayerName, 0},
}};
// Both printOutStates and publishStates point at this one table, so a change to kPrintStates
// changes both commands.
constexpr LayerPrintTable kPrintTable{kPrintStates, true};

// Members left out, such as settingsLoad, aboutDate, setConstructionValues and
// drawingTouchesStartLayer, take whatever EditionDescription declares as their defaults. Both
// dialogs are titled "Save" and ask before overwriting. PDF names have their extension replaced
// rather than appended to, and PublishTailPdfForTwoMarks runs after the publish.
const EditionDescription kVelmora{
    .barName = u"Tavro Standard",
    .buttonCategory = u"6f1d2c3a-8b4e-4f70-9a15-3c7e2d9b0a41",
    .commands = kCommands,
    .settingsPath = u"C:\\Users\\Public\\Documents\\Pirelon.ini",
    .settingsSection = u"Pirelon",
    .settingsFileName = u"Pirelon.ini",
    .settingKeys = kSettingKeys,
    .sharedFolders = kSharedFolders,
    .editorProgram = "Plugins64\\Dastrel.exe",
    .aboutCaption = u"Tavro co.,ltd.",
    .aboutPrefix = u"Release Date: ",
    .closeWindows = CloseSuperToolbox,
    .qrCodeGeometry = VelmoraQRCodeGeometry,
    .printOutStates = kPrintTable,
    .publishStates = kPrintTable,
    .pdfFile = {.dialogTitle = u"Save",
                .dialogFlags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                .pdfPath = PdfPathReplacingExtension,
                .afterPublish = PublishTailPdfForTwoMarks},
    .buildPlotText = BuildPlotText,
    .pltFile = {.dialogTitle = u"Save",
                .dialogFlags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                .pltPath = PlotFilePathReplacingExtension},
};

}  // namespace

// Returns a reference to the namespace-scope table, valid for the whole program.
const EditionDescription& VelmoraEdition() { return kVelmora; }

