/*
 * Reads the centres of the mark layer's shapes from the host and turns y into a distance from the
 * top edge. The centres are then ordered with a stable merge sort, whose result stays defined even
 * though MarkComesBefore is not a strict weak order, as std::sort would need.
 */
#include "output/mark_list.h"

#include <cmath>

namespace {

void MergeSort(MarkList& marks, std::size_t begin, std::size_t end, MarkList& scratch) {
  const std::size_t n = end - begin;
  if (n < 2) return;
  const std::size_t middle = begin + n / 2;
  MergeSort(marks, begin, middle, scratch);
  MergeSort(marks, middle, end, scratch);
  // One scratch list serves every merge; it is cleared here and never holds more than n entries,
  // the size that SortMarks reserves.
  scratch.clear();
  std::size_t first = begin;
  std::size_t second = middle;
  while (first < middle && second < end) {
    // Ties go to the first half, which keeps such marks in input order.
    if (MarkComesBefore(marks[second], marks[first])) {
      scratch.push_back(marks[second++]);
    } else {
      scratch.push_back(marks[first++]);
    }
  }
  while (first < middle) scratch.push_back(marks[first++]);
  while (second < end) scratch.push_back(marks[second++]);
  for (std::size_t i = 0; i < n; ++i) marks[begin + i] = scratch[i];
}

HostLayerPtr FindLayer(const HostApplicationPtr& application, const char* name) {
  return application->GetActiveDocument()->GetActivePage()->GetLayers()->FindLayer(_bstr_t(name));
}

}  // namespace

bool MarkComesBefore(const Point2D& p, const Point2D& q) {
  return p.y < q.y || (std::fabs(p.y - q.y) < 0.001 && p.x < q.x);
}

MarkList SortMarks(MarkList marks) {
  MarkList scratch;
  scratch.reserve(marks.size());
  MergeSort(marks, 0, marks.size(), scratch);
  return marks;
}

namespace {

MarkList ReadMarks(const HostApplicationPtr& application, const char* markLayerName, MarkSize* lastSize) {
  MarkList marks;
  // A missing layer gives an empty list before the page is read.
  if (!FindLayer(application, markLayerName)) return marks;
  const double pageHeight = application->GetActiveDocument()->GetActivePage()->GetHeight();
  const HostShapesPtr shapes = FindLayer(application, markLayerName)->GetShapes();
  for (int i = 1; i <= shapes->GetCount(); ++i) {
    // Written for every shape, so the last shape's size is what remains.
    if (lastSize) {
      lastSize->width = shapes->Item(_variant_t(i))->GetSizeWidth();
      lastSize->height = shapes->Item(_variant_t(i))->GetSizeHeight();
    }
    const double x = shapes->Item(_variant_t(i))->GetCenterX();
    const double y = shapes->Item(_variant_t(i))->GetCenterY();
    // On a page 11 high, a centre at host y 10.5 becomes 0.5.
    marks.push_back({x, pageHeight - y});
  }
  return SortMarks(std::move(marks));
}

}  // namespace

MarkList CollectMarks(const HostApplicationPtr& application, const char* markLayerName) {
  return ReadMarks(application, markLayerName, nullptr);
}

MarkList CollectMeasuredMarks(const HostApplicationPtr& application, const char* markLayerName, MarkSize& lastSize) {
  return ReadMarks(application, markLayerName, &lastSize);
}
