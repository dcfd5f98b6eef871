/*
 * Wraps one Workers value in a type that reflection can describe.
 */
#pragma once
#include "economy/Workers.h"

// A level's employees.
struct LevelWorkers {
  Workers _Workerskers;

  static void Describe(engine::reflect::TypeBuilder<LevelWorkers>& type);
};
