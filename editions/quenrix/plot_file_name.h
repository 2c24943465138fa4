#pragma once
// Quenrix's plot file name: the chosen name, with ".plt" appended only when it holds no ".plt"
// anywhere (case-sensitive), so "cut.plt.old" stays as it is and "CUT.PLT" gets ".plt".
#include <optional>
#include <string>
#include <string_view>

// Null when the name with ".plt" no longer fits the dialog's file-name buffer.
std::optional<std::u16string> PlotFilePathAppendingPlt(std::u16string_view chosen);
