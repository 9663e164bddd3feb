#pragma once
// The whole drawing service in one include.

#include "platform/draw/DrawTypes.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Icons.h"
#include "platform/draw/Images.h"
#include "platform/draw/Region.h"
#include "platform/draw/Screen.h"
#include "platform/draw/Shapes.h"
