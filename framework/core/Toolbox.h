#pragma once
// The platform's plain types under the names the framework and everything
// above it use, in the global namespace.

#include "platform/events/Events.h"
#include "platform/types.h"

using plat::Boolean;
using plat::ConstStringPtr;
using plat::EventRef;
using plat::FourCC;
using plat::Handle;
using plat::OSErr;
using plat::OSStatus;
using plat::OSType;
using plat::Point;
using plat::Ptr;
using plat::Rect;
using plat::ResType;
using plat::RGBColor;
using plat::Str255;
using plat::StringPtr;
