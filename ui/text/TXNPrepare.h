#pragma once
// Brackets every direct call into the text engine: the pane's window port
// becomes current with its origin at 0,0 and the clip on the pane's
// visible part in window coordinates, which is how the engine draws. Going
// out of scope, also when a failure passes, it makes the next view drawing
// prepare the port again.

class CPane;

class TXNPrepare {
 public:
  explicit TXNPrepare(CPane* pane);
  ~TXNPrepare();
  TXNPrepare(const TXNPrepare&) = delete;
  TXNPrepare& operator=(const TXNPrepare&) = delete;
};
