/*
 * Puts one mutex and one lazily opened KeyValueStore behind static functions. Each read, write or
 * save goes through WithStore, which locks, opens the store on the first call and runs a lambda on
 * it. Reopen and Close take the same lock themselves, because they must change the store and the
 * attempted flag together.
 */
#include "platform/storage/Prefs.h"

#include <mutex>

#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"

namespace engine {

namespace {
struct PrefsState {
  std::mutex mutex;
  KeyValueStore store;
  // Set by the first attempt, successful or not, so a store that cannot open is not retried
  // (and its error not logged again) on every call.
  bool attempted = false;
};

PrefsState& State() {
  // Built by the first caller; C++ guarantees that threads arriving together get one finished
  // object.
  static PrefsState state;
  return state;
}

void OpenNow(PrefsState& state) {
  state.attempted = true;
  // The data folder is asked for at each opening, so a changed folder takes effect only after
  // Reopen or Close.
  state.store.Open(DataFolder::Path() + "/" + Prefs::kFileName);
}

// Runs `operation` on the store, opened if needed, under the lock.
template <typename Operation>
auto WithStore(Operation operation) {
  PrefsState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.attempted) OpenNow(state);
  return operation(state.store);
}
}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
  return WithStore([&](KeyValueStore& store) { return store.GetInt(key, defaultValue); });
}

void Prefs::SetInt(std::string_view key, int value) {
  WithStore([&](KeyValueStore& store) { store.SetInt(key, value); });
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return WithStore([&](KeyValueStore& store) { return store.GetFloat(key, defaultValue); });
}

void Prefs::SetFloat(std::string_view key, float value) {
  WithStore([&](KeyValueStore& store) { store.SetFloat(key, value); });
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return WithStore([&](KeyValueStore& store) { return store.GetString(key, defaultValue); });
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  WithStore([&](KeyValueStore& store) { store.SetString(key, value); });
}

bool Prefs::HasKey(std::string_view key) {
  return WithStore([&](KeyValueStore& store) { return store.HasKey(key); });
}

void Prefs::DeleteKey(std::string_view key) {
  WithStore([&](KeyValueStore& store) { store.DeleteKey(key); });
}

void Prefs::DeleteAll() {
  WithStore([](KeyValueStore& store) { store.DeleteAll(); });
}

bool Prefs::Save() {
  return WithStore([](KeyValueStore& store) { return store.Save(); });
}

void Prefs::Reopen() {
  PrefsState& state = State();
  std::lock_guard lock(state.mutex);
  // Closing and opening under one lock keeps other threads from meeting the closed store in
  // between.
  state.store.Close();
  OpenNow(state);
}

void Prefs::Close() {
  PrefsState& state = State();
  std::lock_guard lock(state.mutex);
  state.store.Close();
  // Clearing the flag is what lets the next call open the store, even after a failed attempt.
  state.attempted = false;
}

}  // namespace engine
