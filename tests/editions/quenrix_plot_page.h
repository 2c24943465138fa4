#pragma once
// A Quenrix object on a simulated page (A4 unless told) and a fresh machine.
#include "editions/quenrix/quenrix_edition.h"
#include "tests/output/plot_page.h"

struct QuenrixPage : PlotPage {
  explicit QuenrixPage(double pageWidthMm = kWidthMm, double pageHeightMm = kHeightMm)
      : PlotPage(QuenrixEdition(), pageWidthMm, pageHeightMm) {}
};
