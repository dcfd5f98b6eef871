#pragma once

namespace engine {

// How the walkable surface is built: the one agent size it is carved for, and the grid the
// geometry is sampled on (see NavigationWorld::SetSettings).
struct NavSettings {
  // Agent size: the surface keeps `agentRadius` away from walls and edges, needs `agentHeight`
  // of free space above it, steps up ledges of at most `maxClimb` and walks slopes of at most
  // `maxSlope` degrees.
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float maxClimb = 0.4f;
  float maxSlope = 45.0f;

  // The sampling grid: horizontal cell size, vertical cell size, and the tile edge in cells.
  // A rebuild redoes only the tiles whose area (plus the agent radius) a change touches.
  float cellSize = 0.15f;
  float cellHeight = 0.05f;
  int tileCells = 48;

  // Agents the crowd holds before it grows.
  int initialAgentCapacity = 128;
  // How far (half size of a box, metres) a destination is looked up from the surface.
  float destinationSearchRange = 4.0f;
};

}  // namespace engine
