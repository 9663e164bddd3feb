#pragma once
// The adapters through which the application answers the lower layers'
// services, for the files that make and delete them.

#include "app/main/CPropsLabels.h"
#include "app/main/CPropsPropertyNames.h"
#include "app/main/CQuoteAutoProps.h"
#include "app/main/CQuoteDocServices.h"
#include "app/main/CQuoteOfficeApp.h"
#include "app/main/CQuoteSharedServices.h"
#include "documents/presets/CPresetLists.h"
