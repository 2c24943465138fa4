#pragma once
// The three circle-mark layouts on the active page. Each run empties and redraws the Assist, Mark
// and Extra layers (created when missing, in that order) and leaves them not editable; the Assist
// layer does not print, the other two do. The Mark layer ends with one shape per mark, centred on
// its circle. Each drawer refreshes the page size first and brackets its changes in batch mode.
class CVGAppPlugin;

// Four marks at the corners of the blank frame (MARK_POINT_MODE 0).
void DrawCircleMarks(CVGAppPlugin& plugin);
// Two marks at the top corners (MARK_POINT_MODE 1).
void DrawHalfCircleMarks(CVGAppPlugin& plugin);
// The four corners and a pair of marks every PAGE_SEG_LEN down from the top, with the segments
// numbered on the Extra layer (MARK_POINT_MODE 0 with PAGE_SEG_ENABLE).
void DrawSegmentedCircleMarks(CVGAppPlugin& plugin);
