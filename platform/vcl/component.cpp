/*
 * Keeps owners and components linked. A component joins its owner's list when built and leaves it
 * when destroyed, and it deletes its own components newest first.
 */
#include "platform/vcl/component.h"

#include <strings.h>

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  while (!components_.empty()) delete components_.back();  // each one leaves the list
  if (owner_) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* component : components_) {
    // Only direct components are searched, case ignored, and the first match wins.
    if (strcasecmp(component->name_.c_str(), name.c_str()) == 0) return component;
  }
  return nullptr;
}

}  // namespace vcl
