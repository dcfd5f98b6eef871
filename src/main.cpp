#include <CLI/CLI.hpp>
#include <cstdint>
#include <tuple>
#include <utility>

#include "GameTypes.h"
#include "autoplay/AutoplayBot.h"
#include "platform/app/App.h"
#include "platform/reflect/EngineTypes.h"

int main(int argc, char** argv) {
  CLI::App cli{"Bastion Stack"};
  engine::AppOptions options;
  std::uint32_t seed = 0;
  int level = 0;
  cli.add_flag("--headless", options.headless, "Run without a window and without sound (fixed frame steps)");
  cli.add_option("--data-dir", options.dataDir, "Keep progress, settings and the log in DIR")->type_name("DIR");
  CLI::Option* seedOption = cli.add_option("--seed", seed, "Seed the game's randomness");
  cli.add_option("--frames", options.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--speed", options.speed, "Start with time running X times as fast")->check(CLI::NonNegativeNumber);
  cli.add_option("--screenshot", options.screenshot, "Write a PNG after --frames frames (30 when not given), then stop")
      ->type_name("FILE");
  CLI::Option* levelOption =
      cli.add_option("--level", level, "Start at level N (stored as the current level)")->check(CLI::NonNegativeNumber);
  cli.add_option_function<std::pair<int, int>>(
         "--window", [&options](const std::pair<int, int>& size) { std::tie(options.width, options.height) = size; },
         "Open a window of W by H pixels (drawn offscreen at that size when headless)")
      ->type_name("WxH")
      ->delimiter('x')
      ->check(CLI::PositiveNumber);
  cli.add_flag("--autoplay", options.autoplay, "Let the bot play");
  cli.add_option("--scene", options.scene, "The scene to start with")->capture_default_str();
  CLI11_PARSE(cli, argc, argv);
  if (*seedOption) options.seed = seed;
  if (*levelOption) options.level = level;

  engine::reflect::RegisterEngineTypes();
  RegisterGameTypes();
  engine::App::SetAutoplay([](engine::World& world) { AutoplayBot::Start(world); });
  engine::App app(options);
  return app.Run();
}
