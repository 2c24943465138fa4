#pragma once
// Lengths: inches inside the plug-ins, millimetres in the settings file and on the dialogs.

// Millimetres in inches, divided as the settings reader divides, so a built-in length equals
// the one read back from its text and converts to the same plotter units.
constexpr double Millimetres(double mm) { return mm / 25.4; }
