#pragma once
#include <string>

/// A money amount as the game shows it, abbreviated from 900 up with one decimal at most:
/// 899, 0.9k, 1.9k, 1M, 2.1B... up to the suffix "bz".
std::string AbbreviatedMoney(int Score);
