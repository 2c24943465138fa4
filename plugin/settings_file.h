#pragma once
// The settings file: one INI section, one key per setting, lengths in millimetres. Read into
// the plug-in object before commands, written back at unload. Both go key by key through the
// private-profile functions, so keys the plug-in does not know stay in the file untouched.
#include <string>
#include <string_view>

#include "plugin/edition.h"

class CVGAppPlugin;

// Reads every key of the edition's table, in order, into its field (the default text for a
// missing file or key), then points the layer names at the language's table.
void LoadSettings(CVGAppPlugin& plugin);
// Writes every key of the table, in order, from the fields; creates the file when missing.
// Never reads the file; a failing write goes unnoticed.
void SaveSettings(CVGAppPlugin& plugin);

// One key's value text (narrow, ANSI code page) converted, cut, snapped and clamped into its
// field, as atof and atoi read it.
void StoreSettingText(CVGAppPlugin& plugin, const SettingKey& key, std::string_view text);
// One key's field as the file holds it: "%lf" of millimetres, "%d" of integers and switches.
std::string FormatSetting(const CVGAppPlugin& plugin, const SettingKey& key);
