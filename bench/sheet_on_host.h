#pragma once
// The label sheet laid out on a simulated host's page: a Mark Layer with two or more rows of
// circle marks at the page's sides and a Cut Layer with one closed curve per outline or hole.
#include "hostsim/application.h"
#include "label_sheet.h"

struct SheetExtent {
  double width;
  double height;
};

// The page that holds the sheet with a margin for the marks.
SheetExtent ExtentOf(const CurvePathList& sheet);

// Opens a document of that page in `app` and lays the sheet out on it.
void LayOut(hostsim::Application& app, const CurvePathList& sheet, SheetExtent page, int markRows);
