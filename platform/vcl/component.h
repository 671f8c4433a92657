// The roots of the library's classes: every object that can send an event, and components, which
// have a name and an owner that destroys them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vcl {

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler; `Sender` is the object whose event it is.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  // A component with an owner is destroyed by it, unless it is destroyed first.
  explicit TComponent(TComponent* Owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The owned component of that name (case ignored), or null.
  TComponent* FindComponent(const std::string& name) const;

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> components_;  // owned, in order of creation
};

}  // namespace vcl
