/*
 * Points to its Customer through a forward declaration, because the customer header includes this
 * one.
 */
#pragma once
#include "low/Low.h"
struct Customer;
struct Quote { Customer* customer = nullptr; };
