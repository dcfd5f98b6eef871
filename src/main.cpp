/*
 * Starts the game: it registers the types, reads the command line, completes the app options,
 * names the layers, then builds the app and returns the result of its Run. The types are
 * registered before the first read of the settings asset, which the command line rules need for
 * their title.
 */
#include <iostream>

#include "GameTypes.h"
#include "autoplay/AutoplayBot.h"
#include "framework/GameIdentity.h"
#include "framework/GameLayers.h"
#include "framework/GameScreen.h"
#include "framework/GameSettings.h"
#include "framework/LevelController.h"
#include "platform/app/App.h"
#include "platform/app/CommandLine.h"
#include "platform/app/EngineTypes.h"
#include "platform/core/Log.h"
#include "platform/reflect/Type.h"

int main(int argc, char** argv) {
  engine::reflect::RegisterEngineTypes();
  RegisterGameTypes();
  const engine::CommandLineRules rules{
      .title = KORVEL::GameSettings::Instance()->productName + " " + BASTION_VERSION,
      .levelCount = LevelController::kShippedLevels,
  };
  engine::CommandLine command = engine::ParseCommandLine(argc, argv, rules);
  std::cout << command.out;
  std::cerr << command.error;
  // Tests whether an exit code is present, not its value, so a code of 0 also ends the program
  // here, after the text above is printed.
  if (command.exitCode) return *command.exitCode;
  command.options.identity = KORVEL::GameIdentity();
  // The settings asset says how the ad network answers unless the command line does.
  if (command.options.adNetwork.empty()) command.options.adNetwork = KORVEL::GameSettings::Instance()->adNetwork;
  command.options.narrowestView = KORVEL::kNarrowestScreen;
  command.options.widestView = KORVEL::kWidestScreen;
  // The game's layers are named before any scene loads; a faulty layers file stops the game.
  engine::reflect::ReadError fault;
  if (!KORVEL::GameLayers::Register(fault)) {
    engine::Log::Error(fault.Text());
    return 1;
  }

  // The report target is copied into the callback, which therefore does not depend on command when
  // it is called.
  engine::App::SetAutoplay([report = command.options.autoplayReport](engine::World& world) {
    AutoplayBot::Start(world).WriteBalanceReportTo(report);
  });
  engine::App app(command.options);
  return app.Run();
}
