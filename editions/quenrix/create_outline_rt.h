#pragma once
// Quenrix's Create Outline: the shared command, its trace mode cleaning pictures with Quenrix's
// own chain.
class CVGAppPlugin;

void OnCreateOutlineRt(CVGAppPlugin& plugin);
