#pragma once

// Something the player buys once: it knows whether it is open and can be opened.
class IUnlockable {
 public:
  virtual ~IUnlockable() = default;
  virtual bool IsUnlocked() const = 0;
  virtual void SetIsUnlocked(bool unlocked) = 0;
  virtual void Unlock() = 0;
};
