#include "platform/scene/CallbackList.h"

namespace engine {

void CallbackList::Add(Object& target, std::string name, std::function<void()> run, Rebinder rebind) {
  // Copy on write: a running Invoke (or a copy of this list) keeps the old calls.
  if (!calls_ || calls_.use_count() > 1)
    calls_ = calls_ ? std::make_shared<std::vector<Call>>(*calls_) : std::make_shared<std::vector<Call>>();
  calls_->push_back({Ref<Object>(target), std::move(name), std::move(run), std::move(rebind)});
}

void CallbackList::Invoke() const {
  // Only the snapshot is touched from here on: a call may destroy this list.
  const std::shared_ptr<const std::vector<Call>> snapshot = calls_;
  if (!snapshot) return;
  for (const Call& call : *snapshot)
    if (call.target) call.run();
}

}  // namespace engine
