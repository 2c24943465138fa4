#pragma once
// The Crease and Cut layers that the user draws the plot paths on: made on the active page when
// missing, and made not printing. An existing one is made editable again; its shapes stay.
class CVGAppPlugin;

void EnsureCreaseLayer(CVGAppPlugin& plugin);
void EnsureCutLayer(CVGAppPlugin& plugin);
