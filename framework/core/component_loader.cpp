/*
 * Applies queued property assignments to a component tree in a fixed order and brackets the read
 * with component state flags. Property only queues assignments. Load checks each queued component
 * against the tree flattened by ReadOrder, sets csLoading and csReading on every component and
 * runs ReadAll. It then clears csReading, and LoadAll calls Loaded and clears csLoading on each
 * component in turn. A read failure clears both flags before rethrowing, while Loaded failures are
 * collected so that only the first is rethrown after every component has run.
 */
#include "framework/core/component_loader.h"

#include <algorithm>
#include <exception>

namespace {

// Pre-order walk: a component is appended before its owned components, which follow in index
// order, so the root is always first.
void AddInReadOrder(TComponent* Component, std::vector<TComponent*>& Order) {
  Order.push_back(Component);
  for (int i = 0; i < Component->ComponentCount(); ++i)
    AddInReadOrder(Component->Components(i), Order);
}

std::string DisplayPath(TComponent* Component) {
  return Component->Name().empty() ? Component->ClassName() : Component->Name();
}

}  // namespace

TComponentLoader& TComponentLoader::Property(TComponent* Component, std::string Name,
                                             std::function<void()> Apply) {
  assignments_.push_back({Component, std::move(Name), std::move(Apply)});
  return *this;
}

std::vector<TComponent*> TComponentLoader::ReadOrder(TComponent* Root) {
  std::vector<TComponent*> order;
  if (Root) AddInReadOrder(Root, order);
  return order;
}

void TComponentLoader::SetState(const std::vector<TComponent*>& Order, TComponentState Flags,
                                bool On) {
  for (TComponent* c : Order) {
    if (On)
      c->state_ |= Flags;
    else
      c->state_ -= Flags;
  }
}

void TComponentLoader::Load() {
  const std::vector<TComponent*> order = ReadOrder(root_);
  // The ownership check finishes before any flag is set, so a stray assignment leaves every
  // component's state untouched.
  for (const TAssignment& a : assignments_)
    if (std::find(order.begin(), order.end(), a.Component) == order.end())
      throw EReadError("Property " + a.Name + " belongs to a component outside the form");
  SetState(order, csLoading | csReading, true);
  try {
    ReadAll(order);
  } catch (...) {
    SetState(order, csLoading | csReading, false);
    throw;
  }
  SetState(order, csReading, false);
  LoadAll(order);
}

void TComponentLoader::ReadAll(const std::vector<TComponent*>& Order) {
  for (TComponent* c : Order) {
    for (const TAssignment& a : assignments_) {
      if (a.Component != c) continue;
      try {
        a.Apply();
      } catch (Exception& e) {
        e.SetMessage("Error reading " + DisplayPath(c) + "." + a.Name + ": " + e.Message());
        throw;
      }
    }
  }
}

void TComponentLoader::LoadAll(const std::vector<TComponent*>& Order) {
  std::exception_ptr first;
  for (TComponent* c : Order) {
    try {
      c->Loaded();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
    // Runs whether or not Loaded threw, so a failing Loaded never leaves its component in the
    // loading state.
    c->state_.Exclude(csLoading);
  }
  if (first) std::rethrow_exception(first);
}
