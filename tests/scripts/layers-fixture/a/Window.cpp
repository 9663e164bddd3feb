#include "a/records/Quote.h"
#include "b/records/Customer.h"
