#pragma once

// Registers the contact records' class tags, makers, list factories and the
// services lower layers reach them through.
void RegisterContactRecords();
