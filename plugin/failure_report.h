#pragma once
// What the COM boundary tells the debugger when it has caught a failure: the host still hears
// success, but whoever watches the plug-in (the simulated host does) sees that a call stopped
// early and why.
#include <string_view>

// Call inside a catch block only. `what` names the call, such as the command's identifier.
// Never throws; under memory pressure it gives a shorter text or none.
void ReportCaughtFailure(std::u16string_view edition, std::u16string_view what) noexcept;
