#pragma once
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace testing_support {

/// Writes a remote configuration document for one test and returns its path. The file is
/// named after the running test and process, since ctest runs tests side by side.
inline std::string WriteRemoteConfig(const std::string& name, const std::string& json) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = test ? std::string(test->test_suite_name()) + "." + test->name() : "static";
    for (char& c : unique) {
        if (c == '/') c = '_';
    }
    const std::string path =
        ::testing::TempDir() + "/" + unique + "-" + std::to_string(::getpid()) + "-" + name + ".json";
    std::ofstream(path) << json;
    return path;
}

/// A document that serves the local network's test units, with some overridden.
inline std::string TestUnitsConfig(const std::string& overrides = {}, int interstitialCounter = 3) {
    return "{\"app\":\"local-test-application\",\"open\":\"local-test-app-open\","
           "\"AD_Banner\":\"local-test-banner\",\"Banner\":\"local-test-banner\","
           "\"AD_Interstitial\":\"local-test-interstitial\",\"Interstitial\":\"local-test-interstitial\","
           "\"AD_Rewarded\":\"local-test-rewarded\",\"Rewarded\":\"local-test-rewarded\"," +
           overrides + "\"InterstitialCounter\":" + std::to_string(interstitialCounter) + "}";
}

}  // namespace testing_support
