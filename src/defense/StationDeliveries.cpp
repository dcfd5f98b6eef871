/*
 * Keeps the list of open deliveries and sets or clears the carriers' isTriggered flag in step with
 * it.
 */
#include "defense/StationDeliveries.h"

#include <algorithm>

#include "player/Stacker.h"

std::uint32_t StationDeliveries::Open(Stacker& carrier) {
  carrier.isTriggered = true;
  // The counter rises before use, so tickets start at 1. A carrier already listed is not noticed
  // here.
  open_.push_back({engine::Ref<Stacker>(&carrier), ++lastTicket_});
  return lastTicket_;
}

// The result points into the vector: the next Open or Close may invalidate it.
const StationDeliveries::Delivery* StationDeliveries::Find(std::uint32_t ticket) const {
  for (const Delivery& delivery : open_)
    if (delivery.ticket == ticket) return &delivery;
  return nullptr;
}

const StationDeliveries::Delivery* StationDeliveries::Find(const Stacker& carrier) const {
  for (const Delivery& delivery : open_)
    if (delivery.carrier.get() == &carrier) return &delivery;
  return nullptr;
}

void StationDeliveries::Close(std::uint32_t ticket) {
  const auto open =
      std::find_if(open_.begin(), open_.end(), [ticket](const Delivery& delivery) { return delivery.ticket == ticket; });
  if (open == open_.end()) return;
  if (Stacker* carrier = open->carrier.get()) carrier->isTriggered = false;
  open_.erase(open);
}

void StationDeliveries::CloseAll() {
  while (!open_.empty()) Close(open_.back().ticket);
}
