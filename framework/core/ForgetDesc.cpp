// Apart from the other release helpers, so that what uses only memory and
// resources does not bring in the Apple-event descriptors.
#include "framework/core/Allocation.h"

void TCLForgetDesc(plat::AEDesc* desc) {
  if (desc) plat::AEDisposeDesc(desc);
}
