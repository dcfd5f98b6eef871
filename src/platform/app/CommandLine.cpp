/*
 * Turns the program's arguments into AppOptions with CLI11. AddOptions ties each option to the
 * variable it fills and to the check its text must pass; ParseCommandLine runs the parse and
 * copies over the values that need to know whether they were given. Nothing is printed here: help,
 * version and error texts come back in the result with an exit code, for the caller to show.
 */
#include "platform/app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "platform/core/Time.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/storage/DataFolder.h"

namespace engine {

namespace {
// CLI11 puts the option's name before each text: "--level: 9 is out of range; levels are 0 to 4".
// The checks run on the text before CLI11 converts it, so they must accept only what converts.
CLI::Validator WholeNumberIn(long long low, long long high, std::string range) {
  // A CLI11 check accepts by returning an empty string; other text is the error shown. `range` is
  // captured by value, because the check runs long after this function has returned.
  return CLI::Validator(
      [low, high, range](std::string& text) -> std::string {
        long long value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, failure] = std::from_chars(text.data(), end, value);
        // A number must use up the whole text, so "12a" is refused here. Digits too long for a
        // long long do reach the end and fall to the range message below.
        if (failure == std::errc::invalid_argument || stop != end) return text + " is not a whole number";
        if (failure == std::errc::result_out_of_range || value < low || value > high)
          return text + " is out of range; " + range;
        return {};
      },
      "");
}

CLI::Validator SpeedInRange() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        float value = 0.0f;
        const char* end = text.data() + text.size();
        const auto [stop, failure] = std::from_chars(text.data(), end, value);
        if (failure == std::errc::invalid_argument || stop != end) return text + " is not a number";
        // from_chars reads "inf" and "nan" as valid floats, so they are turned away here. Text
        // such as "1e99" overflows a float instead, leaves `value` at 0 and gets the range
        // message.
        if (failure != std::errc::result_out_of_range && !std::isfinite(value)) return text + " is not a finite number";
        if (failure == std::errc::result_out_of_range || !(value > 0.0f) || value > Time::kMaximumSpeed)
          return fmt::format("{} is out of range; the speed is above 0 and at most {}", text, Time::kMaximumSpeed);
        return {};
      },
      "");
}

// "1920x1080": both sides whole numbers of pixels from 1 to kMaxWindowSide.
constexpr int kMaxWindowSide = 16384;

// Returns what is wrong with the text, or an empty string when both sides are good. Use `width`
// and `height` only in the second case: "800xabc" has already set the width to 800 when it is
// refused.
std::string WindowSizeProblem(const std::string& text, int& width, int& height) {
  const std::size_t cross = text.find('x');
  const auto side = [](std::string_view part, int& value) {
    const char* end = part.data() + part.size();
    const auto [stop, failure] = std::from_chars(part.data(), end, value);
    return failure == std::errc{} && stop == end && !part.empty();
  };
  // Splits at the first 'x', so "800x600x2" leaves "600x2" as the height, which does not read to
  // its end and is refused. Negative sides do parse and are caught by the range check below.
  if (cross == std::string::npos || !side(std::string_view(text).substr(0, cross), width) ||
      !side(std::string_view(text).substr(cross + 1), height))
    return text + " is not a size in pixels such as 1920x1080";
  if (width < 1 || height < 1 || width > kMaxWindowSide || height > kMaxWindowSide)
    return fmt::format("{} is out of range; each side is 1 to {} pixels", text, kMaxWindowSide);
  return {};
}

CLI::Validator UsableFolder() {
  // An empty answer means the folder can be used, which is just what CLI11 takes as a pass.
  return CLI::Validator([](std::string& path) { return DataFolder::WhyUnusable(path); }, "");
}

// CLI11 keeps references to `options`, `seed` and `level` and fills them during the parse, so all
// three must outlive it.
void AddOptions(CLI::App& cli, const CommandLineRules& rules, AppOptions& options, std::uint32_t& seed, int& level) {
  // Levels count from 0: with 5 levels the last is 4.
  const std::string lastLevel = std::to_string(rules.levelCount - 1);
  // These limits are those of the variables filled, so a number that passes its check also fits.
  // Since the lowest frame count allowed is 0, the default of -1 keeps its meaning of no limit.
  constexpr long long kMaxFrames = std::numeric_limits<int>::max();
  constexpr long long kMaxSeed = std::numeric_limits<std::uint32_t>::max();
  cli.add_flag("--headless", options.headless, "Run without a window and without sound (fixed frame steps)");
  cli.add_option("--data-dir", options.dataDir,
                 "Keep progress, settings and the log in DIR; it is created if missing and must be writable")
      ->type_name("DIR")
      ->check(UsableFolder());
  cli.add_option("--seed", seed, fmt::format("Seed the game's randomness (0 to {})", kMaxSeed))
      ->type_name("N")
      ->check(WholeNumberIn(0, kMaxSeed, fmt::format("seeds are 0 to {}", kMaxSeed)));
  cli.add_option("--frames", options.frames, "Stop after N frames (0 or more)")
      ->type_name("N")
      ->check(WholeNumberIn(0, kMaxFrames, fmt::format("frames are 0 to {}", kMaxFrames)));
  cli.add_option("--speed", options.speed,
                 fmt::format("Run game time X times as fast (above 0, at most {})", Time::kMaximumSpeed))
      ->type_name("X")
      ->check(SpeedInRange());
  cli.add_option("--screenshot", options.screenshot,
                 "Write a PNG after --frames frames (30 when not given) of the level in view, then stop")
      ->type_name("FILE");
  cli.add_option("--level", level, "Start at level N, 0 to " + lastLevel + " (stored as the current level)")
      ->type_name("N")
      ->check(WholeNumberIn(0, rules.levelCount - 1, "levels are 0 to " + lastLevel));
  cli.add_option_function<std::string>(
         "--window",
         [&options](const std::string& text) {
           // Parsed again here because the check below yields only a message. The three fields
           // change together, so windowSizeGiven is never set without a size.
           int width = 0, height = 0;
           if (WindowSizeProblem(text, width, height).empty()) {
             options.width = width;
             options.height = height;
             options.windowSizeGiven = true;
           }
         },
         "Open a window of W by H pixels (drawn offscreen at that size when headless)")
      ->type_name("WxH")
      ->check(CLI::Validator(
          [](std::string& text) {
            // Scratch values: the check reports a problem and leaves the options alone.
            int width = 0, height = 0;
            return WindowSizeProblem(text, width, height);
          },
          ""));
  cli.add_flag("--autoplay", options.autoplay, "Let the bot play");
  cli.add_flag("--inspector", options.inspector,
               "Show the developer inspector from the start (scene tree, fields, frame times)");
  cli.add_option(
         "--balance-report", options.autoplayReport,
         "With --autoplay, write a plot of the money over game time of every level played to FILE (SVG) at the end")
      ->type_name("FILE");
  cli.add_option(
         "--ads", options.adNetwork,
         "How the ad network answers: ready, no-fill, slow-load or offline (the settings' choice when not given)")
      ->type_name("MODE")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // App looks the name up with the same function, so a mode accepted here is known there
            // too.
            if (AdNetworkModeFromName(text)) return {};
            return text + " is not an ad network mode; the modes are ready, no-fill, slow-load and offline";
          },
          ""));
  cli.add_flag("--analytics-off", options.analyticsOff, "Write no analytics events in this run");
  cli.add_option("--scene", options.scene, "The scene to start with")->type_name("NAME")->capture_default_str();
  // CLI11 reports --version and --help by throwing, as it does for errors, so they too end in the
  // catch of ParseCommandLine.
  cli.set_version_flag("--version", rules.title, "Print the version and exit");
}
}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, const CommandLineRules& rules) {
  CommandLine result;
  CLI::App cli{rules.title};
  // Plain variables for CLI11 to fill; the options' own fields are optionals, set after the parse.
  std::uint32_t seed = 0;
  int level = 0;
  AddOptions(cli, rules, result.options, seed, level);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    std::ostringstream out, error;
    // Writes help and version to `out` and errors to `error`, in place of the standard streams.
    const int code = cli.exit(failure, out, error);
    // CLI11 has a code for each kind of error; they all become kBadUsage, while help and version
    // give 0. The options may be half filled at this point, so the caller should look at exitCode
    // before using them.
    result.exitCode = code == static_cast<int>(CLI::ExitCodes::Success) ? 0 : CommandLine::kBadUsage;
    result.out = out.str();
    result.error = error.str();
    return result;
  }
  // The count tells an explicit "--seed 0" from no seed at all, which the value 0 alone could not.
  // The same goes for level 0, which would otherwise overwrite the stored level in every run.
  if (cli.count("--seed") > 0) result.options.seed = seed;
  if (cli.count("--level") > 0) result.options.level = level;
  result.options.title = rules.title;
  return result;
}

}  // namespace engine
