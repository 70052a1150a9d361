#pragma once
#include <optional>

/// The level designer's price tuner:
///   pizzeria tune --level N --targets FILE --out SCENE.json [--runs R] [--seconds S]
///                 [--seed K] [--plot FILE] [--scene FILE] [--assets DIR]
/// The targets file maps spot node names of the level to wanted median unlock times in
/// game seconds ({"Spot Table1": 90, "Spot PlayerOffice": 300}); the tuner fits those spots'
/// prices over seeded autoplays (see PriceTuner) and writes a copy of the level's scene with
/// them, checked like every scene edit. Returns nothing when the command line is not a tune
/// command (its first argument is not "tune"); otherwise the exit status: 0 written, 1 a
/// run or a file failed, 2 a malformed command line or targets file.
std::optional<int> RunTuneCommand(int argc, char** argv);

const char* TuneCommandUsage();
