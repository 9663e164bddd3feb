#pragma once
// A sort over items the caller holds, driven by two callbacks on 0-based
// indices: `compare(i, j)` answers negative, zero or positive; `swap(i, j)`
// exchanges the items. Items that compare equal may change order.

#include <functional>

void qsortplusplus(long count, const std::function<int(long, long)>& compare,
                   const std::function<void(long, long)>& swap);
