/*
 * Gives a named group of controls numbered elements that can be made and removed while the program
 * runs. The parent container owns the controls, and items_ keeps plain pointers to them with null
 * for a gap. Load copies its design from element 0, so that element has to be created first.
 */
#pragma once
// Template definitions of ControlArray (included by controls.h).

#include "platform/errors.h"

namespace plat {

// A gap inside the bounds raises the same subscript error as an index beyond them.
template <typename T>
T& ControlArray<T>::operator[](long long i) const {
  if (!Exists(i)) RaiseSubscript(i, 0, UBound());
  return *items_[static_cast<std::size_t>(i)];
}

template <typename T>
T& ControlArray<T>::Create(long long i) {
  if (i < 0 || i > 32767) RaiseSubscript(i, 0, 32767);
  // Indexes may be created out of order: with one element present, creating 3 grows the list to
  // four entries and leaves 1 and 2 null.
  if (static_cast<long long>(items_.size()) <= i) items_.resize(static_cast<std::size_t>(i) + 1, nullptr);
  T& c = parent_->Add(std::make_unique<T>(name_, static_cast<int>(i)));
  items_[static_cast<std::size_t>(i)] = &c;
  return c;
}

template <typename T>
T& ControlArray<T>::Load(long long i) {
  if (Exists(i)) RaiseInvalidCall("control array element " + name_ + "(" + std::to_string(i) + ") already loaded");
  T& first = (*this)[0];
  T& c = Create(i);
  c.CopyDesignFrom(first);
  // A loaded element starts hidden, so the caller can place it before showing it.
  c.SetVisible(false);
  return c;
}

template <typename T>
void ControlArray<T>::Unload(long long i) {
  if (i == 0) RaiseInvalidCall("control array element " + name_ + "(0) belongs to the design");
  if (!Exists(i)) RaiseSubscript(i, 0, UBound());
  T* c = items_[static_cast<std::size_t>(i)];
  // The slot is emptied before trailing gaps are trimmed: with 0, 1 and 3 loaded, unloading 3
  // drops entries 3 and 2 and leaves 0 and 1. The first entry is kept in any case.
  items_[static_cast<std::size_t>(i)] = nullptr;
  while (items_.size() > 1 && items_.back() == nullptr) items_.pop_back();
  parent_->Retire(c);
}

}  // namespace plat
