#pragma once

// A worker that lays mines and keeps count of those still live: each mine it laid tells it once
// when that mine is used up.
class IMineLayer {
 public:
  virtual ~IMineLayer() = default;
  virtual void OnMineUsedUp() = 0;
};
