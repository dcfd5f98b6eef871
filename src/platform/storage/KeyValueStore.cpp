#include "platform/storage/KeyValueStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/SaveHealth.h"
#include "platform/storage/SqliteMemory.h"
#include "platform/storage/StorageFaults.h"

namespace engine {

namespace {
constexpr int kBusyTimeoutMs = 250;
// A disk that fails for a moment must not cost the whole session its saving.
constexpr int kOpenAttempts = 4;
constexpr std::chrono::milliseconds kFirstRetryDelay{10};
constexpr const char* kInMemory = ":memory:";
// SQLite keeps its write-ahead journal and shared-memory index beside the store.
constexpr std::array<std::string_view, 3> kStoreFileSuffixes = {"", "-wal", "-shm"};

// The value column has no declared type, so SQLite keeps an integer, a double or a text as it was
// bound, without conversion.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
// The kind is part of the condition: a key stored as "int" and asked for as "float" yields no row,
// which callers see as a missing key.
constexpr const char* kGet = "SELECT value FROM kv WHERE key = ?1 AND kind = ?2";
// A key has one row whatever its kind, so storing the string "a" over the integer 3 replaces both
// kind and value.
constexpr const char* kSet =
    "INSERT INTO kv (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kHas = "SELECT 1 FROM kv WHERE key = ?1";
constexpr const char* kDelete = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM kv";

// The kinds as stored in the `kind` column, readable with the sqlite3 tool.
constexpr std::string_view kInt = "int";
constexpr std::string_view kFloat = "float";
constexpr std::string_view kString = "string";

// The damaged flag decides whether Open may move the file away; a locked or unreadable file must
// stay where it is.
struct OpenFailure {
  bool damaged;
  std::string reason;
};

// A value on its way into the store, and one kept until the store takes it.
using Value = std::variant<int, double, std::string_view>;
using KeptValue = std::variant<int, double, std::string>;
struct Kept {
  std::string_view kind;
  KeptValue value;
};

KeptValue ToKept(Value value) {
  return std::visit(
      [](auto v) -> KeptValue {
        if constexpr (std::is_same_v<decltype(v), std::string_view>) {
          return std::string(v);
        } else {
          return v;
        }
      },
      value);
}

// Why SQLite failed, naming a full disk as such whichever code it came with.
std::string ReasonOf(sqlite3* db, int code) {
  if ((code & 0xff) == SQLITE_FULL || (db && sqlite3_system_errno(db) == ENOSPC)) return SaveHealth::ReasonFor(ENOSPC);
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

bool IsDamage(int code) {
  // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
  // & 0xff is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text must outlive the
// step and stay valid until StatementUse clears the bindings.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL, so an empty view is bound as "".
  sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Returns a cached statement to its unbound, ready state when a call ends, whatever the path.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    // A statement left on a row would keep its read transaction open and could hold back a
    // checkpoint, so the reset is needed even after a successful read.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// Keeps the damaged file and its journal together, and removes the shared-memory index, so the
// fresh store cannot pick up pages of the old one.
std::optional<std::string> SetAside(const std::string& path) {
  std::optional<std::string> kept = Files::MoveAside(path);
  if (!kept) return kept;
  std::error_code error;
  if (std::filesystem::exists(path + "-wal", error)) {
    std::filesystem::rename(path + "-wal", *kept + "-wal", error);
    if (error) Files::DeleteFile(path + "-wal");
  }
  Files::DeleteFile(path + "-shm");
  return kept;
}

// The first of the store's files that is a symbolic link, or nothing. SQLite would open (and
// journal beside) whatever such a link points at.
std::optional<std::string> LinkAmongStoreFiles(const std::string& path) {
  for (const std::string_view suffix : kStoreFileSuffixes) {
    std::string file = path + std::string(suffix);
    if (Files::KindOf(file) == Files::EntryKind::Link) return file;
  }
  return std::nullopt;
}

// `path` with its folder resolved, so that refusing links (SQLITE_OPEN_NOFOLLOW refuses one
// anywhere in the path) refuses only a link at the store itself, not a linked data folder.
std::string WithResolvedFolder(const std::string& path) {
  const std::filesystem::path file(path);
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::canonical(file.parent_path().empty() ? "." : file.parent_path(), error);
  return error ? path : (folder / file.filename()).string();
}
}  // namespace

struct KeyValueStore::Impl {
  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  // The store's file while it is meant to be open, even when opening it has failed so far.
  std::string wanted;
  // Writes the disk refused, written before any later one and read in place of the stored value.
  std::map<std::string, Kept, std::less<>> kept;

  ~Impl() { Close(); }

  void Close() {
    Disconnect();
    wanted.clear();
    kept.clear();
  }

  void Disconnect() {
    for (sqlite3_stmt** statement : {&get, &set, &has, &remove, &removeAll}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    sqlite3_close(db);
    db = nullptr;
    path.clear();
  }

  OpenFailure Fail(int code, bool errorMeansDamage = false) {
    OpenFailure failure{IsDamage(code) || (errorMeansDamage && (code & 0xff) == SQLITE_ERROR), ReasonOf(db, code)};
    Disconnect();
    return failure;
  }

  // A failure that is not damage may pass: it is tried again after a short, growing wait.
  std::optional<OpenFailure> OpenWithRetries(const std::string& file) {
    std::optional<OpenFailure> failure = TryOpen(file);
    std::chrono::milliseconds delay = kFirstRetryDelay;
    for (int attempt = 1; attempt < kOpenAttempts && failure && !failure->damaged; ++attempt, delay *= 2) {
      std::this_thread::sleep_for(delay);
      failure = TryOpen(file);
    }
    return failure;
  }

  std::optional<OpenFailure> TryOpen(const std::string& file) {
    if (const int injected = StorageFaults::Take(StorageFaults::Operation::OpenStore))
      return OpenFailure{false, SaveHealth::ReasonFor(injected)};
    const std::string opened = file == kInMemory ? file : WithResolvedFolder(file);
    int code = sqlite3_open_v2(opened.c_str(), &db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                               nullptr);
    if (code != SQLITE_OK) return Fail(code);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Checked before anything writes to the file, so a damaged file is kept as it was found.
    if (std::optional<OpenFailure> damage = CheckIntegrity()) return damage;
    for (const char* setup : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", kCreateTable}) {
      code = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
      if (code != SQLITE_OK) return Fail(code);
    }
    // A table of another shape under our name fails here: that file is not one of our stores.
    for (auto [statement, sql] :
         {std::pair{&get, kGet}, {&set, kSet}, {&has, kHas}, {&remove, kDelete}, {&removeAll, kDeleteAll}}) {
      code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
      if (code != SQLITE_OK) return Fail(code, true);
    }
    path = file;
    return std::nullopt;
  }

  // Opening a connection does not yet read the file, so contents that are no database come to
  // light here as SQLITE_NOTADB. The argument 1 ends the check at the first problem, which is
  // enough for a verdict.
  std::optional<OpenFailure> CheckIntegrity() {
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(check);
    if (code != SQLITE_ROW) {
      sqlite3_finalize(check);
      return Fail(code);
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    // The column text dies with the statement, so it is copied before the finalize.
    std::string verdict = text ? text : "";
    sqlite3_finalize(check);
    if (verdict == "ok") return std::nullopt;
    Close();
    return OpenFailure{true, verdict};
  }

  void LogFailure(std::string_view action, std::string_view key) const {
    Log::Error(fmt::format("cannot {} the key \"{}\" in {}: {}", action, key, path, sqlite3_errmsg(db)));
  }

  // Runs `read` on the stored value when `key` holds a value of `kind`.
  template <typename Read>
  bool Find(std::string_view key, std::string_view kind, Read read) const {
    if (const auto waiting = kept.find(key); waiting != kept.end()) {
      if (waiting->second.kind != kind) return false;
      std::visit([&](const auto& value) { read(Value(value)); }, waiting->second.value);
      return true;
    }
    if (!get) return false;
    StatementUse use(get);
    BindText(get, 1, key);
    BindText(get, 2, kind);
    const int code = sqlite3_step(get);
    if (code == SQLITE_ROW) {
      read(Column(get, kind));
      return true;
    }
    if (code != SQLITE_DONE) LogFailure("read", key);
    return false;
  }

  static Value Column(sqlite3_stmt* row, std::string_view kind) {
    if (kind == kInt) return sqlite3_column_int(row, 0);
    if (kind == kFloat) return sqlite3_column_double(row, 0);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    return std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
  }

  // A write the disk refuses is kept and written again before the next one, and by Save.
  void Store(std::string_view key, std::string_view kind, Value value) {
    if (wanted.empty() && !db) return;  // closed on purpose: nothing is kept
    WriteKept();
    if (kept.empty() && Write(key, kind, value)) return;
    if (const auto waiting = kept.find(key); waiting != kept.end()) {
      waiting->second = {kind, ToKept(value)};
    } else {
      kept.emplace(std::string(key), Kept{kind, ToKept(value)});
    }
  }

  bool Write(std::string_view key, std::string_view kind, Value value) {
    const int injected = StorageFaults::Take(StorageFaults::Operation::WriteStore);
    int code = SQLITE_OK;
    if (set && !injected) {
      StatementUse use(set);
      BindText(set, 1, key);
      BindText(set, 2, kind);
      std::visit(
          [&](auto v) {
            using T = decltype(v);
            if constexpr (std::is_same_v<T, int>) sqlite3_bind_int(set, 3, v);
            if constexpr (std::is_same_v<T, double>) sqlite3_bind_double(set, 3, v);
            if constexpr (std::is_same_v<T, std::string_view>) BindText(set, 3, v);
          },
          value);
      code = sqlite3_step(set);
      if (code == SQLITE_DONE) {
        SaveHealth::ReportSuccess(SaveHealth::Source::Store);
        return true;
      }
    }
    const std::string reason = injected ? SaveHealth::ReasonFor(injected)
                               : set    ? ReasonOf(db, code)
                                        : std::string("the store could not be opened");
    if (SaveHealth::ReportFailure(SaveHealth::Source::Store, reason)) {
      Log::Error(fmt::format("cannot store the key \"{}\" in {}: {}; kept for the next save", key, wanted, reason));
    }
    return false;
  }

  // False while some write is still refused.
  bool WriteKept() {
    while (!kept.empty()) {
      const auto first = kept.begin();
      const Value value = std::visit([](const auto& v) { return Value(v); }, first->second.value);
      if (!Write(first->first, first->second.kind, value)) return false;
      kept.erase(first);
    }
    return true;
  }

  bool Contains(std::string_view key) const {
    if (kept.find(key) != kept.end()) return true;
    if (!has) return false;
    StatementUse use(has);
    BindText(has, 1, key);
    const int code = sqlite3_step(has);
    if (code != SQLITE_ROW && code != SQLITE_DONE) LogFailure("look up", key);
    return code == SQLITE_ROW;
  }

  void Delete(std::string_view key) {
    if (const auto waiting = kept.find(key); waiting != kept.end()) kept.erase(waiting);
    if (!remove) return;
    StatementUse use(remove);
    BindText(remove, 1, key);
    if (sqlite3_step(remove) != SQLITE_DONE) LogFailure("delete", key);
  }

  void DeleteAll() {
    kept.clear();
    if (!removeAll) return;
    StatementUse use(removeAll);
    if (sqlite3_step(removeAll) != SQLITE_DONE) {
      Log::Error(fmt::format("cannot delete the keys in {}: {}", path, sqlite3_errmsg(db)));
    }
  }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}
KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::Open(const std::string& path) {
  SqliteMemory::Install();
  impl_->Close();
  if (const std::string folder = std::filesystem::path(path).parent_path().string(); !folder.empty()) {
    Files::CreateFolders(folder);
  }
  if (const std::optional<std::string> link = LinkAmongStoreFiles(path)) {
    Log::Warning(fmt::format(
        "the key-value store's file {} is a symbolic link; left it alone and keep this session's values in memory only",
        *link));
    return !impl_->TryOpen(kInMemory);
  }
  impl_->wanted = path;
  std::optional<OpenFailure> failure = impl_->OpenWithRetries(path);
  if (failure && failure->damaged) {
    const std::optional<std::string> kept = SetAside(path);
    if (!kept) {
      Log::Error(
          fmt::format("the key-value store {} is damaged ({}) and could not be moved aside", path, failure->reason));
      return false;
    }
    Log::Warning(fmt::format("the key-value store {} was damaged ({}); kept it as {} and started a fresh one", path,
                             failure->reason, *kept));
    failure = impl_->OpenWithRetries(path);
  }
  if (failure) {
    Log::Error(
        fmt::format("cannot open the key-value store {}: {}; trying again at the next save", path, failure->reason));
    SaveHealth::ReportFailure(SaveHealth::Source::Store, failure->reason);
    return false;
  }
  return true;
}

void KeyValueStore::Close() { impl_->Close(); }
bool KeyValueStore::IsOpen() const { return impl_->db != nullptr; }
const std::string& KeyValueStore::Path() const { return impl_->path; }

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  int value = defaultValue;
  impl_->Find(key, kInt, [&](Value found) { value = std::get<int>(found); });
  return value;
}

void KeyValueStore::SetInt(std::string_view key, int value) { impl_->Store(key, kInt, value); }

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  float value = defaultValue;
  impl_->Find(key, kFloat, [&](Value found) { value = static_cast<float>(std::get<double>(found)); });
  return value;
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
  impl_->Store(key, kFloat, static_cast<double>(value));
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::string value(defaultValue);
  impl_->Find(key, kString, [&](Value found) {
    const std::string_view text = std::get<std::string_view>(found);
    // A value past the limit can only come from another writer or damage: it stays out of the game.
    if (text.size() > kMaxStringBytes) {
      Log::Warning(
          fmt::format("the string \"{}\" in {} holds {} bytes, more than the {} a stored string may "
                      "hold; the default is used",
                      key, impl_->path, text.size(), kMaxStringBytes));
      return;
    }
    value.assign(text);
  });
  return value;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  if (value.size() > kMaxStringBytes) {
    Log::Warning(
        fmt::format("the string \"{}\" of {} bytes is longer than the {} a stored string may hold; it was "
                    "not stored in {}",
                    key, value.size(), kMaxStringBytes, impl_->path));
    return;
  }
  impl_->Store(key, kString, value);
}

bool KeyValueStore::HasKey(std::string_view key) const { return impl_->Contains(key); }
void KeyValueStore::DeleteKey(std::string_view key) { impl_->Delete(key); }
void KeyValueStore::DeleteAll() { impl_->DeleteAll(); }

bool KeyValueStore::Save() {
  if (!impl_->db && !impl_->wanted.empty()) {
    if (const std::optional<OpenFailure> failure = impl_->OpenWithRetries(impl_->wanted)) {
      SaveHealth::ReportFailure(SaveHealth::Source::Store, failure->reason);
      return false;
    }
    Log::Info(fmt::format("opened the key-value store {} at last", impl_->wanted));
  }
  if (!impl_->db || !impl_->WriteKept()) return false;
  const int injected = StorageFaults::Take(StorageFaults::Operation::SaveStore);
  const int code = injected ? SQLITE_IOERR
                            : sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (code == SQLITE_OK) return true;
  // The checkpoint syncs the file: a disk that fails there has not got what was written.
  const std::string reason = injected ? SaveHealth::ReasonFor(injected) : ReasonOf(impl_->db, code);
  SaveHealth::ReportFailure(SaveHealth::Source::Store, reason);
  Log::Error(fmt::format("cannot save the key-value store {}: {}", impl_->path, reason));
  return false;
}

}  // namespace engine
