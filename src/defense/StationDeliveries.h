#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"

class Stacker;

// The carriers a weapon station pulls bombs from. Opening a delivery flags the carrier
// (isTriggered) and gives it a ticket that tells it from the next delivery of the same carrier,
// so a routine never serves a later one; closing it clears the flag, so that the carrier can be
// served again (there, or by a shelf).
class StationDeliveries {
 public:
  struct Delivery {
    engine::Ref<Stacker> carrier;
    std::uint32_t ticket = 0;
  };

  void Reserve(std::size_t carriers) { open_.reserve(carriers); }
  std::uint32_t Open(Stacker& carrier);
  const Delivery* Find(std::uint32_t ticket) const;
  const Delivery* Find(const Stacker& carrier) const;
  void Close(std::uint32_t ticket);
  void CloseAll();

 private:
  std::vector<Delivery> open_;
  std::uint32_t lastTicket_ = 0;
};
