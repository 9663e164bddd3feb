/*
 * Defines a customer that holds a Quote by value, which needs the full definition.
 */
#pragma once
#include "a/records/Quote.h"
struct Customer { Quote quote; };
