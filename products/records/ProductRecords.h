#pragma once

// Registers the price records' list factories and the properties file's
// maker of the price preferences.
void RegisterProductRecords();
