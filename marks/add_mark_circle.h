#pragma once
// Add Mark Circle and its button face.
class CVGAppPlugin;

// The button's face: full or half circle by MARK_POINT_MODE, none otherwise.
const char16_t* MarkCircleBitmap(const CVGAppPlugin& plugin);
