// TCounterScope: raises a re-entrancy counter for the length of a scope and lowers it again
// whatever happens inside (the grid's scroll, jump and own-move guards). Main thread only.
#pragma once

class TCounterScope {
 public:
  explicit TCounterScope(int& Counter) : counter_(Counter) { ++counter_; }
  ~TCounterScope() { --counter_; }
  TCounterScope(const TCounterScope&) = delete;
  TCounterScope& operator=(const TCounterScope&) = delete;

 private:
  int& counter_;
};
