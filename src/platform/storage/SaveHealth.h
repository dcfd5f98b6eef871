#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Whether the game's progress reaches the disk. The storage code reports how each write went;
// the game shows the player one notice when saving starts to fail, and another only after saving
// has worked again and then failed anew. Safe to call from any thread.
namespace SaveHealth {

enum class Source { Store, Records };

// What the player is told: "progress cannot be saved: <reason>".
std::string NoticeFor(std::string_view reason);
// The reason for a system error: "disk full" for ENOSPC (and a full quota), else its text.
std::string ReasonFor(int errorNumber);

// True when saving was working until this failure.
bool ReportFailure(Source source, std::string_view reason);
void ReportSuccess(Source source);
bool Failing();

// `listener` is told each notice and answers whether it could show it. A notice not shown (no
// listener, or the listener could not) is told to the next listener set, at once. An empty
// listener stops the telling.
using Listener = std::function<bool(const std::string& notice)>;
void SetListener(Listener listener);
// Forgets the failures and any notice not yet told (a fresh start, for tests).
void Reset();

}  // namespace SaveHealth

}  // namespace engine
