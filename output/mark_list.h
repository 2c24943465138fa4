#pragma once
// The registration marks on the Mark layer, as centres measured from the page's left and top
// edges, top row first and left to right within a row.
#include "host/interfaces.h"
#include "output/path_records.h"

// p before q: higher on the page (smaller y), or less than 0.001 inch apart in y and further
// left. Not a strict ordering: two marks that close in y with the left one lower each come
// before the other, and the merge sort's stability decides.
bool MarkComesBefore(const Point2D& p, const Point2D& q);
// Stable top-down merge sort by MarkComesBefore: an entry of the second half goes ahead only
// when it comes before the first half's next entry.
MarkList SortMarks(MarkList marks);

// A mark's size as the host measures it: its geometric box, without the outline's width.
struct MarkSize {
  double width;
  double height;
};

// The centres of every shape on the named layer of the active page, sorted; an empty list when
// the page has no such layer. Host failures raise _com_error; the document is not changed.
MarkList CollectMarks(const HostApplicationPtr& application, const char* markLayerName);
// The same, each shape's size read before its centre; `lastSize` gets the size of the layer's
// last shape in the host's order and keeps what it held when the layer has none.
MarkList CollectMeasuredMarks(const HostApplicationPtr& application, const char* markLayerName, MarkSize& lastSize);
