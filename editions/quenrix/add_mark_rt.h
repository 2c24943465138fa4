#pragma once
// Add Mark Rt: the right-angle registration marks with their assist frame and orientation tick.
class CVGAppPlugin;

void DrawRightAngleMarks(CVGAppPlugin& plugin);
// The command: the marks, then the Crease and Cut layers (the dispatch has checked the page).
void OnAddMarkRt(CVGAppPlugin& plugin);
