#pragma once

// A worker that brings bombs to a station and, at a station that unloads it (the UFO), stands
// still while its bombs are taken, then goes back to its shelf when told to.
class IBombSupplier {
 public:
  virtual ~IBombSupplier() = default;
  // Stops walking and ends the walk animation: the station is taking the bombs.
  virtual void HoldForUnloading() = 0;
  // The stack is empty: back to the shelf (or home, once the hire is over).
  virtual void GotoPickup() = 0;
};
