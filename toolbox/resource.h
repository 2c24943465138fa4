#pragma once
// Resource and control identifiers of the Vavez Ivavazu dialog.
#include "platform/dialog_template.h"

constexpr WORD IDD_SUPER_TOOLBOX = 101;
constexpr WORD IDI_SUPER_TOOLBOX = 128;

constexpr WORD IDC_GENERATE = 1001;
constexpr WORD IDC_TABLE_TO_LABEL_LINES = 1002;
constexpr WORD IDC_SPLIT_REMOVE_DUPLICATES = 1003;
constexpr WORD IDC_RECONNECT_CREASE_CUT = 1004;
constexpr WORD IDC_AUTO_FILL_PAGE = 1006;
constexpr WORD IDC_QUICK_ARRANGE_GROUP = 1007;
constexpr WORD IDC_X_COUNT = 1008;
constexpr WORD IDC_Y_COUNT = 1009;
constexpr WORD IDC_X_SPACE = 1010;
constexpr WORD IDC_Y_SPACE = 1011;
constexpr WORD IDC_X_COUNT_LABEL = 1012;
constexpr WORD IDC_Y_COUNT_LABEL = 1013;
constexpr WORD IDC_X_SPACE_LABEL = 1014;
constexpr WORD IDC_Y_SPACE_LABEL = 1015;
constexpr WORD IDC_X_SPACE_UNIT = 1016;
constexpr WORD IDC_Y_SPACE_UNIT = 1017;
constexpr WORD IDC_OUTLINE_TYPE_LABEL = 1018;
constexpr WORD IDC_OUTLINE_TYPE = 1019;
constexpr WORD IDC_OUTLINE_OFFSET_LABEL = 1020;
constexpr WORD IDC_OUTLINE_OFFSET = 1021;
constexpr WORD IDC_OUTLINE_OFFSET_UNIT = 1022;
constexpr WORD IDC_ROUNDED_RADIUS_LABEL = 1023;
constexpr WORD IDC_ROUNDED_RADIUS = 1024;
constexpr WORD IDC_ROUNDED_RADIUS_UNIT = 1025;
constexpr WORD IDC_BACK_AND_FORTH = 1026;
constexpr WORD IDC_EXTRA_FUNCTION_GROUP = 1027;

// The dialog template, with the English texts.
extern const DialogTemplate kSuperToolboxTemplate;
// The plug-in module's handle for the resource search; its resources are there once it is
// asked for.
HINSTANCE ToolboxResourceModule();
