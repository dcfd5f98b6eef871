#pragma once
#include <string>
#include <vector>

// One level as the bot played it: the wallet over game time, what happened on the way, and what
// the level still offered when it was won. Times are game seconds since the level began.
struct LevelAccount {
  struct MoneyPoint {
    double seconds = 0.0;
    int money = 0;
  };
  enum class MarkKind { WaveStart, Purchase, Win };
  struct Mark {
    double seconds = 0.0;
    MarkKind kind = MarkKind::WaveStart;
    std::string label;  // what was bought, or how the level ended
    int wave = 0;       // the number of a wave that started
  };
  struct Unbought {
    std::string name;
    int price = 0;
  };

  int level = 0;
  double startSeconds = 0.0;
  double endSeconds = 0.0;
  bool won = false;
  int waves = 0;
  int enemiesFallen = 0;
  long long moneyEarned = 0;
  long long moneySpent = 0;
  int purchases = 0;
  std::vector<MoneyPoint> money;
  std::vector<Mark> marks;
  std::vector<Unbought> unbought;

  double Duration() const { return endSeconds - startSeconds; }
};
