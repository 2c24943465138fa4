#pragma once
// Plain versions of the row sort and the nesting order, test-only: they run the exchange
// sweeps literally, over the whole list, measuring corners anew in every comparison.
#include "output/path_records.h"

CutPathList ReferenceSortPathsByRows(CutPathList paths);
CutPathList ReferenceOrderInnerPathsFirst(CutPathList paths);
