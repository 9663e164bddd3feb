#pragma once
// The framework's failure: a short error code and a message reference.
// Failures are thrown by value, so each throw has its own object and two
// threads failing at once cannot overwrite each other's; catch it as
// `const CException&`.

class CException {
 public:
  CException() = default;
  CException(long error, long message) : error(error), message(message) {}

  // The error code is short; it is kept sign-extended.
  short Code() const { return static_cast<short>(error); }

  long error = 0;
  long message = 0;
};
