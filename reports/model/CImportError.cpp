/*
 * Records a rejected import line with its position and separators, and answers class queries by
 * id.
 */
#include "reports/model/CImportError.h"

#include <cstring>

CImportError::CImportError(long line, short error, const char* text, short column, unsigned char delimiter,
                           unsigned char quote)
    : CDBObject(kClassCImportError),
      error(error),
      lineNumber(line),
      column(column),
      delimiter(delimiter),
      quote(quote) {
  if (text == nullptr) return;
  // Stops before the first CR or LF: "a,b\r\nc" keeps 3 bytes.
  lineText.SetStr(text, long(std::strcspn(text, "\r\n")));
}

void* CImportError::GetBasedOn(short classId) {
  if (classId == kClassCImportError) return this;
  return CDBObject::GetBasedOn(classId);
}
