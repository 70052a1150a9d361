#pragma once
#include "Options.h"

/// A small kitchen run on the engine alone: an oven bakes on a repeating schedule, a
/// courier carries what it bakes to a counter with stepped tasks and jump tweens. Prints
/// the story and the frame costs; returns the process exit status.
int RunDemo(const Options& options);
