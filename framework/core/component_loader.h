// TComponentLoader: the bracket around reading a stored form into an existing component tree.
// Main thread only.
//
// The "stored form" is a list of property assignments per component, applied in stored order:
//   TComponentLoader loader(dataModule);
//   loader.Property(session, "Connected", [&] { session->SetConnected(true); });
//   loader.Load();
// Load() runs the framework's sequence:
//   1. every component of the root's owner tree gets csLoading | csReading;
//   2. the components are read in read order (the root, then its owned components depth first in
//      creation order, each before the components it owns), each applying its assignments in the
//      order they were added;
//   3. csReading is cleared on all of them;
//   4. Loaded() is called on every component in read order (root first), once all are read;
//      csLoading is cleared on each after its Loaded, whatever the override did.
// A failing assignment aborts the read: csReading and csLoading are cleared everywhere, Loaded is
// not called, and the exception propagates with "Error reading <Component>.<Property>: " in front
// of its message (same exception class). A failing Loaded does not stop the others; the first such
// exception propagates after all have run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/core/component.h"

class TComponentLoader {
 public:
  explicit TComponentLoader(TComponent* Root) : root_(Root) {}
  TComponentLoader(const TComponentLoader&) = delete;
  TComponentLoader& operator=(const TComponentLoader&) = delete;

  // Adds one stored assignment. Component must belong to the root's tree (checked by Load, which
  // raises EReadError before touching anything otherwise).
  TComponentLoader& Property(TComponent* Component, std::string Name, std::function<void()> Apply);
  void Load();

  // The read order of Root's tree (used by Load; exposed for callers that stream extra data).
  static std::vector<TComponent*> ReadOrder(TComponent* Root);

 private:
  struct TAssignment {
    TComponent* Component;
    std::string Name;
    std::function<void()> Apply;
  };
  void ReadAll(const std::vector<TComponent*>& Order);
  static void LoadAll(const std::vector<TComponent*>& Order);
  static void SetState(const std::vector<TComponent*>& Order, TComponentState Flags, bool On);

  TComponent* root_;
  std::vector<TAssignment> assignments_;
};
